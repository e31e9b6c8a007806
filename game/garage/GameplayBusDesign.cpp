/*
 * Applies the stored garage choices to the bus once, in Start: one tyre and one rim sprite go to
 * whole lists of renderers, owned designs are shown, and the logo appears if at least one is
 * owned. The indexes come straight from prefs, so they go through garage::At, and a null result
 * leaves that part as the scene has it.
 */
#include "game/garage/GameplayBusDesign.h"

#include "engine/core/SceneObject.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/SpriteRenderer.h"
#include "game/garage/GarageUtil.h"
#include "game/state/Keys.h"

namespace game {

void GameplayBusDesign::Describe(engine::TypeBuilder<GameplayBusDesign>& t) {
  using G = GameplayBusDesign;
  t.Field("tyres", &G::tyres)
      .Field("tyreRenderer", &G::tyreRenderer)
      .Field("rims", &G::rims)
      .Field("rimRenderer", &G::rimRenderer)
      .Field("Personalize", &G::Personalize)
      .Field("logos", &G::logos)
      .Field("logoRenderer", &G::logoRenderer)
      .Field("LogoObject", &G::LogoObject);
}

namespace {

void SetSprites(const std::vector<engine::SpriteRenderer*>& renderers, engine::Sprite* sprite) {
  if (!sprite) return;
  for (engine::SpriteRenderer* r : renderers)
    if (r) r->sprite = sprite;
}

}  // namespace

void GameplayBusDesign::Start() {
  const engine::Prefs& prefs = GetPrefs();
  SetSprites(tyreRenderer, garage::At(*this, tyres, prefs.GetInt(keys::tyreSprite), "tyres"));
  SetSprites(rimRenderer, garage::At(*this, rims, prefs.GetInt(keys::rimSprite), "rims"));
  // Design keys count from 1 and the array from 0: Personalize[0] belongs to keys::Design(1).
  for (int i = 0; i < kDesigns; ++i)
    if (prefs.GetInt(keys::Design(i + 1)) == 1) garage::Show(garage::At(*this, Personalize, i, "Personalize"), true);

  bool anyLogo = false;
  for (int k = 1; k <= kLogos; ++k) anyLogo = anyLogo || prefs.GetInt(keys::logo(k)) == 1;
  // With no logo owned, LogoObject and its sprite stay untouched.
  if (!anyLogo) return;
  garage::Show(LogoObject, true);
  engine::Sprite* logo = garage::At(*this, logos, prefs.GetInt(keys::logoSprite), "logos");
  if (logo && logoRenderer) logoRenderer->sprite = logo;
}

}  // namespace game
