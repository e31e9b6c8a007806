/*
 * Plays a state machine of keyframed clips on a scene object. Each Update binds the definition if
 * it changed, takes at most one transition, then advances the clip, poses the tracked objects and
 * calls the events it passed. An event may call back into this controller, so Enter raises serial_
 * and FireEvents compares it after each event. Once a finished clip has nothing left to wait for,
 * settled_ lets Update return at once; Enter and a changed flag clear it.
 */
#include "engine/anim/AnimationController.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"

namespace engine {

namespace {
// A very short looping clip at a high speed could wrap many times in one frame; events
// fire for this many whole cycles at most, the rest of the time is skipped.
constexpr int kMaxEventCycles = 4;
}  // namespace

void AnimationController::SetBool(std::string_view name, bool value) {
  // Binding here lets a caller set flags before the first Update; the names can only be looked up
  // in a bound definition.
  if (!Bind()) return;
  const int i = bound_->FindParameter(name);
  if (i < 0) {
    if (FirstReport('p', name))
      GetLog().Warning("AnimationController on " + Object().Path() + ": no parameter \"" + std::string(name) + "\"");
    return;
  }
  // Callers set their flags every frame: only a new value can make a transition hold.
  if (values_[static_cast<std::size_t>(i)] == value) return;
  values_[static_cast<std::size_t>(i)] = value;
  settled_ = false;
}

bool AnimationController::GetBool(std::string_view name) {
  if (!Bind()) return false;
  const int i = bound_->FindParameter(name);
  if (i < 0) {
    if (FirstReport('p', name))
      GetLog().Warning("AnimationController on " + Object().Path() + ": no parameter \"" + std::string(name) + "\"");
    return false;
  }
  return values_[static_cast<std::size_t>(i)];
}

void AnimationController::Play(const std::string& stateName) {
  if (!Bind()) return;
  const int s = bound_->FindState(stateName);
  if (s < 0) {
    if (FirstReport('s', stateName))
      GetLog().Warning("AnimationController on " + Object().Path() + ": no state \"" + stateName + "\"");
    return;
  }
  // The state already playing is entered again too: its clip restarts and its events at time 0
  // fire once more.
  Enter(s);
}

std::string_view AnimationController::CurrentState() const {
  if (!bound_ || state_ < 0) return {};
  return bound_->states[static_cast<std::size_t>(state_)].name;
}

float AnimationController::NormalizedTime() const {
  if (!bound_ || state_ < 0) return 0;
  const float length = bound_->states[static_cast<std::size_t>(state_)].clip.length;
  // 0.5 s into a 2 s clip gives 0.25. A clip without length has no fraction, so it reads 0 until
  // it has ended and 1 from then on.
  if (length > 0) return Clamp01(time_ / length);
  return ended_ ? 1.0f : 0.0f;
}

void AnimationController::Update() {
  // settled_ was found with the bound definition; a controller pointer changed since then must
  // still reach Bind.
  if (settled_ && controller == bound_) return;
  if (!Bind()) return;
  // Taken before the transitions are checked. The frame in which the clip ends checked them too
  // early to see the end, so settling takes one more frame, whose check does see it.
  const bool wasEnded = ended_;
  const unsigned serial = serial_;
  CheckTransitions();
  if (state_ < 0) return;
  const AnimatorState& state = bound_->states[static_cast<std::size_t>(state_)];
  Advance(GetTime().deltaTime * state.speed);
  // The transitions have now seen the clip at its end with these values and taken none: the
  // next frames would do the same until a value, the state or the definition changes.
  settled_ = wasEnded && ended_ && serial == serial_ && controller == bound_;
}

bool AnimationController::Bind() {
  if (controller != bound_) {
    // Parameter and state indices belong to one definition, so nothing of the old one is carried
    // over, and its problems may be logged anew.
    bound_ = controller;
    state_ = -1;
    values_.clear();
    reported_.clear();
    if (bound_) {
      for (const auto& p : bound_->parameters) values_.push_back(p.defaultValue);
      const int count = static_cast<int>(bound_->states.size());
      // A default state outside the list falls back to the first one; without states state_ stays
      // -1.
      if (count > 0) Enter(bound_->defaultState >= 0 && bound_->defaultState < count ? bound_->defaultState : 0);
    }
  }
  if (!bound_) {
    if (FirstReport('d', {}))
      GetLog().Warning("AnimationController on " + Object().Path() + " has no animator definition");
    return false;
  }
  if (state_ < 0 && FirstReport('n', {}))
    GetLog().Warning("AnimationController on " + Object().Path() + ": animator \"" + bound_->name + "\" has no states");
  // True even without states, as the flags still work; code that reads the clip has to check
  // state_ itself.
  return true;
}

void AnimationController::Enter(int state) {
  settled_ = false;
  state_ = state;
  time_ = 0;
  fresh_ = true;
  ended_ = false;
  cycleDone_ = false;
  // Entering the same state again counts as well, which a comparison of state_ would miss.
  ++serial_;
}

void AnimationController::CheckTransitions() {
  if (state_ < 0) return;
  const int stateCount = static_cast<int>(bound_->states.size());
  // The first transition that holds wins and ends the check, so a chain of states takes one frame
  // for each step.
  for (const auto& t : bound_->transitions) {
    if (t.to < 0 || t.to >= stateCount) continue;
    if (t.from == AnimatorTransition::kAnyState) {
      if (t.to == state_) continue;  // an any-state transition never restarts its own target
    } else if (t.from != state_) {
      continue;
    }
    // In a looping clip cycleDone_ stays set after the first wrap, so such a transition can then
    // be taken in any later frame, not just at a wrap.
    if (t.onClipEnd && !cycleDone_) continue;
    // An empty condition list holds, which lets onClipEnd alone trigger; a parameter index outside
    // the values never holds.
    const bool hold = std::all_of(t.conditions.begin(), t.conditions.end(), [&](const AnimatorCondition& c) {
      return c.parameter >= 0 && static_cast<std::size_t>(c.parameter) < values_.size() &&
             values_[static_cast<std::size_t>(c.parameter)] == c.value;
    });
    if (hold) {
      Enter(t.to);
      return;
    }
  }
}

void AnimationController::Advance(float delta) {
  const AnimationClip& clip = bound_->states[static_cast<std::size_t>(state_)].clip;
  if (ended_) return;  // a finished once-clip leaves the object where its last keys put it
  // A negative or non-finite step counts as 0, so a clip never runs backwards and time_ stays
  // finite.
  delta = std::isfinite(delta) ? std::max(0.0f, delta) : 0.0f;
  // A newly entered state is posed and fires its events at time 0 even when the step is 0, as with
  // a stopped time scale.
  const bool includeFrom = fresh_;
  if (delta == 0 && !includeFrom) return;
  fresh_ = false;

  const float from = time_;
  const float length = clip.length;
  float to = from + delta;
  bool wrapped = false;
  float cycles = 0;  // whole cycles passed after the first wrap
  // A loop without length is played as a once-clip, which keeps the division below away from 0.
  // With length 0 the clip ends on its first advance.
  if (!clip.loop || length <= 0) {
    if (to >= length) {
      to = std::max(0.0f, length);
      ended_ = true;
      cycleDone_ = true;
    }
  } else if (to >= length) {
    wrapped = true;
    cycleDone_ = true;
    // Length 2, from 1.5, step 5: to is 6.5, rest 4.5, cycles 2 and the new time 0.5. The clamp
    // keeps a rounding error from landing on the length itself, which belongs to the lap before.
    const float rest = to - length;
    cycles = std::floor(rest / length);
    to = std::clamp(rest - cycles * length, 0.0f, std::nextafter(length, 0.0f));
  }
  time_ = to;

  const unsigned serial = serial_;
  ApplyPose(clip, from, to, wrapped, cycles);
  if (clip.events.empty()) return;
  if (!wrapped) {
    FireEvents(clip, from, to, includeFrom, serial);
    return;
  }
  // A wrap is fired in pieces: the end of the old lap, the whole laps between, then the start of
  // the new one. In the example above these are 1.5 to 2, twice 0 to 2, and 0 to 0.5.
  if (!FireEvents(clip, from, length, includeFrom, serial)) return;
  // Capped while still a float, since a huge count would not fit an int.
  const int whole = static_cast<int>(std::min(cycles, static_cast<float>(kMaxEventCycles)));
  for (int c = 0; c < whole; ++c)
    if (!FireEvents(clip, 0, length, true, serial)) return;
  FireEvents(clip, 0, to, true, serial);
}

void AnimationController::ApplyPose(const AnimationClip& clip, float from, float to, bool wrapped, float cycles) {
  for (std::size_t i = 0; i < clip.tracks.size(); ++i) {
    const AnimationTrack& track = clip.tracks[i];
    SceneObject* object = TrackTarget(i, track.path);
    if (!object) continue;
    Transform& tr = object->GetTransform();
    switch (track.property) {
      case TrackProperty::Position:
        if (clip.relativeMotion && track.path.empty()) {
          // Walks by the change of the keyed offset, along the way the object faces now, so
          // a character turned while walking walks the new way and a looped walk goes on.
          Vec3 d = track.SampleVector(to) - track.SampleVector(from);
          if (wrapped) {
            // With an offset keyed from 0 to 4 over 2 s and the step from 1.5 to 0.5 with 2
            // cycles, d starts as 1 - 3 = -2, and 3 laps of 4 make it 10: 5 s at 2 a second.
            const Vec3 cycle = track.SampleVector(clip.length) - track.SampleVector(0);
            d = d + cycle * (cycles + 1.0f);
          }
          if (!(d == Vec3{})) tr.SetLocalPosition(tr.LocalPosition() + tr.LocalRotation() * d);
        } else {
          tr.SetLocalPosition(track.SampleVector(to));
        }
        break;
      case TrackProperty::Rotation: tr.SetLocalEulerAngles(track.SampleVector(to)); break;
      case TrackProperty::Scale: tr.SetLocalScale(track.SampleVector(to)); break;
      case TrackProperty::Active: {
        const bool active = track.SampleActive(to);
        if (object->ActiveSelf() != active) object->SetActive(active);
        break;
      }
    }
  }
}

// Fires the events after from and up to to, in list order. An event at 1.0 thus fires in the frame
// from 0.9 to 1.0 and not again in the one from 1.0 to 1.1; includeFrom adds the start for a new
// state or lap. False tells the caller to fire nothing more.
bool AnimationController::FireEvents(const AnimationClip& clip, float from, float to, bool includeFrom,
                                     unsigned serial) {
  for (const auto& e : clip.events) {
    if (e.time > to || e.time < from || (e.time == from && !includeFrom)) continue;
    SceneObject* object = Target(e.path);
    Behaviour* target = object ? object->GetByTypeName(e.type) : nullptr;
    if (!target) {
      // A missing object was already logged by Target; this reports only an object without the
      // behaviour.
      if (object && FirstReport('e', e.type))
        GetLog().Warning("AnimationController on " + Object().Path() + ": event " + e.type + ":" + e.op + " finds no " +
                         e.type + " on " + object->Path());
    } else {
      target->Call(e.op, e.arg);
    }
    // The called operation may have changed the state, the definition, or switched us off.
    if (serial_ != serial || controller != bound_ || !IsActiveAndEnabled()) return false;
  }
  return true;
}

SceneObject* AnimationController::Target(const std::string& path) {
  if (path.empty()) return &Object();
  SceneObject* object = Object().FindChild(path);
  if (!object && FirstReport('o', path))
    GetLog().Warning("AnimationController on " + Object().Path() + ": no child \"" + path + "\" to animate");
  return object;
}

SceneObject* AnimationController::TrackTarget(std::size_t index, const std::string& path) {
  if (path.empty()) return &Object();
  // Later tracks have no slot and are looked up by path on each frame.
  if (index >= kKeptTargets) return Target(path);
  const std::uint64_t tree = GetRuntime().TreeChanges();
  if (tree != targetsAt_ || state_ != targetsState_ || bound_ != targetsOf_) {
    resolved_ = 0;
    targetsAt_ = tree;
    targetsState_ = state_;
    targetsOf_ = bound_;
  }
  const unsigned bit = 1u << index;
  // The bit, not the pointer, marks a finished lookup, so a child that was not found is not
  // searched for again every frame.
  if (!(resolved_ & bit)) {
    targets_[index] = Target(path);
    resolved_ |= bit;
  }
  return targets_[index];
}

bool AnimationController::FirstReport(char kind, std::string_view name) {
  // Compared piece by piece, so a problem that returns every frame builds no string. The kind
  // leads the key, 'p' and "open" giving "popen", which keeps a parameter and a state of the same
  // name apart.
  for (const auto& r : reported_)
    if (r.size() == name.size() + 1 && r[0] == kind && std::string_view(r).substr(1) == name) return false;
  std::string key(1, kind);
  key += name;
  reported_.push_back(std::move(key));
  return true;
}

}  // namespace engine
