/*
 * Runs a parking attempt from the bus's contacts. Collisions and triggers with a hurdle go through
 * Touch, which merges repeated contacts into one bump and calls Hit for a new one; a Finish
 * trigger starts the CompleteGame sequence. Update keeps the bump list current between those
 * callbacks. The outcome lives in the shared GamePlayParking flags: whichever of isFailed and
 * isCompleted is set first blocks the other.
 */
#include "game/parking/PlayerParking.h"

#include <algorithm>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxVolume.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/Widgets.h"
#include "game/parking/GamePlayParking.h"
#include "game/services/ADManager.h"
#include "game/state/Keys.h"
#include "game/state/Shared.h"

namespace game {

namespace {

void ShowEndBanners(engine::Runtime& runtime) {
  if (ADManager* ad = ADManager::Instance(runtime)) {
    ad->ShowBannerTopRight();
    ad->ShowBannerBottomLeft();
    ad->ShowBannerBottomRight();
  }
}

}  // namespace

// Overrides whatever the chance field held before, so a level begins with 3.
void PlayerParking::Start() { chance = kChances; }

// While a bump lasts it is kept fresh; once the bus has been clear of the hurdle for a moment
// the next touch is a new bump.
void PlayerParking::Update() {
  if (bumps_.empty()) return;
  const double now = GetTime().time;
  // Refreshing comes before erasing: a hurdle still touched gets an age of 0 and stays. One last
  // touched at 10.0 s is dropped on the first frame after 11.0 s.
  for (Bump& bump : bumps_)
    if (Touching(bump.hurdle)) bump.lastTouch = now;
  std::erase_if(bumps_, [&](const Bump& bump) { return now - bump.lastTouch > kSameBumpSeconds; });
}

void PlayerParking::OnCollisionEnter(engine::BoxVolume& other) {
  if (other.Object().CompareTag("hurdle")) Touch(other);
}

void PlayerParking::OnTriggerEnter(engine::BoxVolume& other) {
  if (other.Object().CompareTag("hurdle")) Touch(other);
  if (other.Object().CompareTag("Finish")) Finish();
}

void PlayerParking::Touch(engine::BoxVolume& hurdle) {
  const engine::SceneObject* object = &hurdle.Object();
  std::string path = object->Path();
  const double now = GetTime().time;
  // Solid and trigger contacts both end up here, so one hurdle can report several times; a recent
  // entry with the same object and path only has its time renewed.
  for (Bump& bump : bumps_)
    if (bump.hurdle == object && bump.path == path && now - bump.lastTouch <= kSameBumpSeconds) {
      bump.lastTouch = now;
      return;
    }
  // Removes an expired entry, or one left by a gone hurdle at the same address, so the list holds
  // at most one entry per object.
  std::erase_if(bumps_, [&](const Bump& bump) { return bump.hurdle == object; });
  bumps_.push_back({object, std::move(path), now});
  Hit();
}

// Whether any volume of the bus's body is in a pair with a volume of the hurdle now (the
// pointer is only compared).
bool PlayerParking::Touching(const engine::SceneObject* hurdle) const {
  const auto* world = GetRuntime().Service<engine::PhysicsWorld>();
  const auto* body = Object().Get<engine::PhysicsBody>();
  // Without a physics world or body nothing counts as touching, and a bump then runs out one
  // second after its last enter event.
  if (!world || !body) return false;
  bool touching = false;
  // The lambda receives itself as a parameter because it cannot name itself while walking the
  // children recursively.
  auto check = [&](const engine::SceneObject& part, auto& self) -> void {
    for (const engine::BoxVolume* mine : part.GetAll<engine::BoxVolume>()) {
      // A child volume attached to a different body is not part of the bus and is left out.
      if (touching || mine->AttachedBody() != body) continue;
      for (const engine::BoxVolume* other : world->Overlapping(*mine))
        if (&other->Object() == hurdle) touching = true;
    }
    for (std::size_t i = 0; i < part.ChildCount() && !touching; ++i) self(part.Child(i), self);
  };
  check(body->Object(), check);
  return touching;
}

void PlayerParking::Hit() {
  --chance;
  const std::string label = std::to_string(chance) + " / 3";
  for (GamePlayParking* game : Game)
    if (game) game->SetChanceText(label);
  GamePlayParkingStatics& statics = Shared(*this).GamePlayParking;
  // The third hit takes chance from 1 to 0, shows "0 / 3" and fails the level. After the finish a
  // hit still lowers the count, but cannot fail the level.
  if (chance > 0 || statics.isCompleted) return;
  statics.isFailed = true;
  for (GamePlayParking* game : Game) {
    if (!game) continue;
    game->ShowPanel(GamePlayParking::kFailPanel, true);
    GetTime().timeScale = 0;
    ShowEndBanners(GetRuntime());
  }
}

void PlayerParking::Finish() {
  GamePlayParkingStatics& statics = Shared(*this).GamePlayParking;
  if (statics.isFailed) return;
  // Set before the sequence starts: a later hit then cannot set timeScale to 0 and stall the
  // sequence's scaled waits.
  statics.isCompleted = true;
  StartSequence("CompleteGame", CompleteGame());
  tc = GetRandom().Range(100, 500);
  if (total)
    total->text = std::to_string(tc);
  else
    GetLog().Warning("PlayerParking on " + Object().Path() + ": no total label");
}

engine::Sequence PlayerParking::CompleteGame() {
  co_await engine::Wait(kRatingDelay);
  // The rating for the chances left now, hits after the finish included.
  const std::size_t rating = chance == 3 ? 0 : chance == 2 ? 1 : 2;
  for (GamePlayParking* game : Game)
    if (game) game->ShowImage(rating, true);
  co_await engine::Wait(kPanelDelay);
  if (Game.size() < 2) GetLog().Warning("PlayerParking on " + Object().Path() + ": Game needs 2 entries");
  // Clears all three rating images on the first two HUDs before the panel opens; the size check
  // keeps a shorter list in range.
  for (std::size_t g = 0; g < 2 && g < Game.size(); ++g)
    if (Game[g])
      for (std::size_t image = 0; image < 3; ++image) Game[g]->ShowImage(image, false);
  for (GamePlayParking* game : Game) {
    if (!game) continue;
    game->ShowPanel(GamePlayParking::kCompletePanel, true);
    // The level just completed; a negative number would only come from a bad preset.
    const int level = Shared(*this).MainMenu.levelNo;
    // Runs once for each HUD present, but every pass writes the same 1 to the same key.
    if (level >= 0)
      GetPrefs().SetInt(keys::ParkingLevel(level), 1);
    else
      GetLog().Warning("PlayerParking: MainMenu.levelNo " + std::to_string(level) + " has no completion key");
    ShowEndBanners(GetRuntime());
  }
}

}  // namespace game
