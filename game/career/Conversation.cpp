#include "game/career/Conversation.h"

#include "engine/audio/SoundClip.h"
#include "engine/audio/SoundPlayer.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Widgets.h"
#include "game/career/CareerUtil.h"
#include "game/state/Shared.h"

namespace game {

using career::Show;

void Conversation::Describe(engine::TypeBuilder<Conversation>& t) {
  t.Field("StartClip", &Conversation::StartClip)
      .Field("otherClip", &Conversation::otherClip)
      .Field("MusicPanel", &Conversation::MusicPanel)
      .Field("MusicBtn", &Conversation::MusicBtn)
      .Field("Music", &Conversation::Music)
      .Op("PlayMusic", &Conversation::PlayMusic)
      .Op("ResumeMusic", &Conversation::ResumeMusic)
      .Op("PauseMusic", &Conversation::PauseMusic)
      .Op("NextMusic", &Conversation::NextMusic)
      .Op("PreviousMusic", &Conversation::PreviousMusic);
}

engine::SoundPlayer* Conversation::Player() {
  if (!player_) player_ = Object().Get<engine::SoundPlayer>();
  if (!player_ && !reportedNoPlayer_) {
    reportedNoPlayer_ = true;
    GetLog().Warning("Conversation on " + Object().Path() + " has no SoundPlayer to play through");
  }
  return player_;
}

bool Conversation::Holds(int index) {
  engine::SoundPlayer* p = Player();
  return p && index >= 0 && index < static_cast<int>(otherClip.size()) && otherClip[static_cast<std::size_t>(index)] &&
         p->clip == otherClip[static_cast<std::size_t>(index)];
}

// Gives the player entry `index` and plays it; a short array skips the step with a log line.
void Conversation::PlayEntry(int index) {
  engine::SoundPlayer* p = Player();
  engine::SoundClip* clip = career::At(*this, otherClip, index, "otherClip");
  if (!p || !clip) return;
  p->clip = clip;
  if (p->IsActiveAndEnabled()) p->Play();
}

void Conversation::OnEnable() {
  if (Shared(*this).MainMenu.LevelNumber != 0) return;
  engine::SoundPlayer* p = Player();
  if (!p || !StartClip) return;
  p->clip = StartClip;
  if (p->IsActiveAndEnabled()) p->Play();
}

void Conversation::Start() { StartSequence("Talk", Talk()); }

engine::Sequence Conversation::Talk() {
  if (Shared(*this).MainMenu.LevelNumber != 0) {
    i = kFirstTrack;
    Show(MusicBtn, true);
    co_return;
  }
  engine::SoundPlayer* p = Player();
  const engine::SoundClip* clip = p ? p->clip : nullptr;
  const double length = clip ? clip->length : 0.0;
  if (Holds(0) || Holds(4) || Holds(24)) {
    co_await engine::Wait(kPause);
    co_await engine::Wait(length);
    playNow = true;
  } else if (Holds(kLastTalk)) {
    co_await engine::Wait(length);
    // The radio is offered, not opened: a panel popping up over the road mid-drive hides it,
    // so only the button shows; the player opens the panel with it.
    Show(MusicBtn, true);
  } else {
    co_await engine::Wait(length);
    playNow = true;
  }
}

void Conversation::Update() {
  engine::SoundPlayer* p = Player();
  if (Music) {
    volumessss = Music->Value();
    if (p) p->volume = volumessss;
  }
  if (!playNow) return;
  playNow = false;
  if (!Holds(kLastTalk)) {
    if (i < 0 || i >= static_cast<int>(otherClip.size())) {
      // A short list ends the conversation here, with one line, instead of replaying forever.
      career::ReportShortArray(*this, "otherClip", i, otherClip.size());
    } else {
      PlayEntry(i);
      StartSequence("Talk", Talk());
    }
  }
  ++i;
}

// ---- Radio ------------------------------------------------------------------------------

void Conversation::PlayMusic() {
  if (MusicPanel) MusicPanel->SetActive(!MusicPanel->ActiveSelf());
}

void Conversation::ResumeMusic() {
  engine::SoundPlayer* p = Player();
  if (!p) return;
  p->loop = true;
  p->SetEnabled(true);
  PlayEntry(i);
}

void Conversation::PauseMusic() {
  if (engine::SoundPlayer* p = Player()) p->SetEnabled(false);
}

// No wrap-around: the last track stays the last.
void Conversation::NextMusic() {
  engine::SoundPlayer* p = Player();
  if (!p) return;
  p->loop = true;
  if (Holds(kLastTrack)) return;
  ++i;
  PlayEntry(i);
}

// No wrap-around: the first track stays the first.
void Conversation::PreviousMusic() {
  engine::SoundPlayer* p = Player();
  if (!p) return;
  p->loop = true;
  if (Holds(kFirstTrack)) return;
  --i;
  PlayEntry(i);
}

}  // namespace game
