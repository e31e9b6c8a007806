/*
 * Runs the garage shop: paid upgrades for the current bus, and a catalogue of skins, colours,
 * seats, tyres, rims, logos and designs. Start rebuilds the look and the buttons from prefs. In
 * the catalogue, a Tex or Color method stores a choice, its Lock twin only previews one, a back
 * method returns to the last choice held in Shared, and a Buy method charges coins and then
 * records ownership. Skins, colours and seats preview on a separate lock material; tyres, rims and
 * logos preview on the renderers themselves.
 */
#include "game/garage/VehicleSelection.h"

#include <algorithm>
#include <climits>

#include "engine/audio/SoundClip.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/Material.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Texture.h"
#include "engine/ui/Widgets.h"
#include "game/garage/GarageUtil.h"
#include "game/state/Coins.h"
#include "game/state/Keys.h"
#include "game/state/Shared.h"

namespace game {

void VehicleSelection::Describe(engine::TypeBuilder<VehicleSelection>& t) {
  using V = VehicleSelection;
  t.Field("upgradePanal", &V::upgradePanal)
      .Field("youHave", &V::youHave)
      .Field("upgrade", &V::upgrade)
      .Field("error", &V::error)
      .Field("SkinMat", &V::SkinMat)
      .Field("SkinLockMat", &V::SkinLockMat)
      .Field("SeatMat", &V::SeatMat)
      .Field("SeatLockMat", &V::SeatLockMat)
      .Field("skinTexture", &V::skinTexture)
      .Field("seatTexture", &V::seatTexture)
      .Field("tyres", &V::tyres)
      .Field("rims", &V::rims)
      .Field("logos", &V::logos)
      .Field("tyreRenderer", &V::tyreRenderer)
      .Field("rimRenderer", &V::rimRenderer)
      .Field("logoRenderer", &V::logoRenderer)
      .Field("LogoObject", &V::LogoObject)
      .Field("Personalize", &V::Personalize)
      .Field("BuySkinButton", &V::BuySkinButton)
      .Field("SkinUnlockButton", &V::SkinUnlockButton)
      .Field("SkinLockButton", &V::SkinLockButton)
      .Field("BuyColorButton", &V::BuyColorButton)
      .Field("ColorUnlockButton", &V::ColorUnlockButton)
      .Field("ColorLockButton", &V::ColorLockButton)
      .Field("BuySeatButton", &V::BuySeatButton)
      .Field("SeatUnlockButton", &V::SeatUnlockButton)
      .Field("BuyTyreButton", &V::BuyTyreButton)
      .Field("TyreUnlockButton", &V::TyreUnlockButton)
      .Field("BuyRimButton", &V::BuyRimButton)
      .Field("RimUnlockButton", &V::RimUnlockButton)
      .Field("BuyLogoButton", &V::BuyLogoButton)
      .Field("LogoUnlockButton", &V::LogoUnlockButton)
      .Field("BuyDesignButton", &V::BuyDesignButton)
      .Field("DesignUnlockButton", &V::DesignUnlockButton)
      .Field("ButtonSound", &V::ButtonSound)
      .Field("notEnoughMsg", &V::notEnoughMsg)
      .Field("IfClicked", &V::IfClicked);
  t.Op("EngineUpgrade", &V::EngineUpgrade)
      .Op("NitroUpgrade", &V::NitroUpgrade)
      .Op("HandlingUpgrade", &V::HandlingUpgrade)
      .Op("SpeedUpgrade", &V::SpeedUpgrade)
      .Op("SkinTex", &V::SkinTex)
      .Op("SkinLockTex", &V::SkinLockTex)
      .Op("backSkin", &V::backSkin)
      .Op("BuySkinMethod", &V::BuySkinMethod)
      .Op("SkinColor", &V::SkinColor)
      .Op("SkinLockColor", &V::SkinLockColor)
      .Op("backColor", &V::backColor)
      .Op("BuyColorMethod", &V::BuyColorMethod)
      .Op("SeatTex", &V::SeatTex)
      .Op("SeatLockTex", &V::SeatLockTex)
      .Op("backSeat", &V::backSeat)
      .Op("BuySeatMethod", &V::BuySeatMethod)
      .Op("TyreTex", &V::TyreTex)
      .Op("TyreLockTex", &V::TyreLockTex)
      .Op("backTyre", &V::backTyre)
      .Op("BuyTyreMethod", &V::BuyTyreMethod)
      .Op("RimTex", &V::RimTex)
      .Op("RimLockTex", &V::RimLockTex)
      .Op("backRim", &V::backRim)
      .Op("BuyRimMethod", &V::BuyRimMethod)
      .Op("LogoTex", &V::LogoTex)
      .Op("LogoLockTex", &V::LogoLockTex)
      .Op("backLogo", &V::backLogo)
      .Op("BuyLogoMethod", &V::BuyLogoMethod)
      .Op("PersonalizeFun", &V::PersonalizeFun)
      .Op("PersonalizeBack", &V::PersonalizeBack)
      .Op("BuyDesignMethod", &V::BuyDesignMethod)
      .Op("Cameratargets", &V::Cameratargets);
}

using garage::At;
using garage::Show;
using garage::ShowAll;

namespace {

// Channels run from 0 to 255; ColorRow turns them into an engine::Color.
struct ColorBytes {
  int r, g, b, a;
};

// Colours 0 to 14; most carry alpha 0, as the body shader expects.
constexpr ColorBytes kColorTable[15] = {
    {140, 140, 140, 255}, {255, 0, 0, 0},   {183, 134, 0, 0}, {13, 183, 0, 0},     {0, 109, 83, 0},
    {255, 65, 0, 0},      {255, 0, 143, 0}, {0, 12, 176, 0},  {0, 218, 255, 0},    {40, 0, 108, 0},
    {131, 0, 204, 255},   {0, 37, 2, 0},    {94, 0, 1, 0},    {84, 122, 166, 255}, {180, 255, 0, 255},
};

void SetTexture(engine::Material* material, engine::Texture* texture) {
  // A failed texture lookup leaves the material as it was instead of blanking it.
  if (material && texture) material->mainTexture = texture;
}

void SetTint(engine::Material* material, engine::Color color) {
  if (material) material->SetColor("_Color", color);
}

}  // namespace

// Gives nothing for an index outside 0 to 14, so an odd stored number leaves the tint alone.
// ColorRow(3) gives the bytes (13, 183, 0, 0).
std::optional<engine::Color> VehicleSelection::ColorRow(int color) {
  if (color < 0 || color >= static_cast<int>(std::size(kColorTable))) return std::nullopt;
  const ColorBytes& c = kColorTable[color];
  return engine::Color::Bytes(c.r, c.g, c.b, c.a);
}

// The grey of row 0, (140, 140, 140, 255), is the tint worn with skins, so a colour chosen earlier
// doesn't stain the texture. Row 0 is in the table, so the dereference holds.
engine::Color VehicleSelection::NeutralTint() { return *ColorRow(0); }

// ---- Garage start ---------------------------------------------------------------------

void VehicleSelection::Start() {
  engine::Prefs& prefs = GetPrefs();
  // Upgrade keys carry the bus number, so levels and prices are kept per bus. The catalogue keys
  // below take no bus number, so those choices are common to the buses.
  const int suffix = Shared(*this).MainMenu.carNumber;
  for (int row = 0; row < 4; ++row) FillUpgradeRow(row, suffix);

  // Skin and colour exclude each other: SkinTex and SkinColor set their own flag and clear the
  // other's. A colour is worn on plain texture 0, a skin with the neutral tint. With neither flag
  // at 1, the skin materials keep what they have.
  if (prefs.GetInt(keys::SetColor) == 1) {
    engine::Texture* plain = SkinTexture(0);
    SetTexture(SkinLockMat, plain);
    SetTexture(SkinMat, plain);
    if (auto row = ColorRow(prefs.GetInt(keys::colorZ))) {
      SetTint(SkinMat, *row);
      SetTint(SkinLockMat, *row);
    }
  }
  // Comes after the colour step, so if both flags were stored as 1, the skin would win.
  if (prefs.GetInt(keys::SetSkin) == 1) {
    engine::Texture* skin = SkinTexture(prefs.GetInt(keys::skinZ));
    SetTexture(SkinMat, skin);
    SetTexture(SkinLockMat, skin);
    SetTint(SkinLockMat, NeutralTint());
    SetTint(SkinMat, NeutralTint());
  }
  // Seats have no flag like SetSkin: the stored index is applied at each start.
  engine::Texture* seat = SeatTexture(prefs.GetInt(keys::seatZ));
  SetTexture(SeatMat, seat);
  SetTexture(SeatLockMat, seat);

  // Ownership is read from item 1 up, the same range BuySkinMethod accepts; item 0 can't be
  // bought.
  for (int n = 1; n < kSkins; ++n)
    if (prefs.GetInt(keys::skin(n)) == 1) {
      Show(At(*this, SkinUnlockButton, n, "SkinUnlockButton"), true);
      Show(At(*this, SkinLockButton, n, "SkinLockButton"), false);
    }
  for (int n = 1; n < kColors; ++n)
    if (prefs.GetInt(keys::color(n)) == 1) {
      Show(At(*this, ColorUnlockButton, n, "ColorUnlockButton"), true);
      Show(At(*this, ColorLockButton, n, "ColorLockButton"), false);
    }
  for (int n = 1; n < kSeats; ++n)
    if (prefs.GetInt(keys::seat(n)) == 1) {
      Show(At(*this, SeatUnlockButton, n, "SeatUnlockButton"), true);
      Show(CoverOf(BuySeatButton, n, "BuySeatButton"), false);
    }
  SetSprites(tyreRenderer, tyres, prefs.GetInt(keys::tyreSprite), "tyres");
  for (int n = 1; n < kTyres; ++n)
    if (prefs.GetInt(keys::tyre(n)) == 1) {
      Show(At(*this, TyreUnlockButton, n, "TyreUnlockButton"), true);
      Show(CoverOf(BuyTyreButton, n, "BuyTyreButton"), false);
    }
  SetSprites(rimRenderer, rims, prefs.GetInt(keys::rimSprite), "rims");
  for (int n = 1; n < kRims; ++n)
    if (prefs.GetInt(keys::rim(n)) == 1) {
      Show(At(*this, RimUnlockButton, n, "RimUnlockButton"), true);
      Show(CoverOf(BuyRimButton, n, "BuyRimButton"), false);
    }
  // Owned designs are all shown together, while of skins, seats, tyres, rims and logos one at a
  // time is worn.
  for (int i = 0; i < kDesigns; ++i)
    if (prefs.GetInt(keys::Design(i + 1)) == 1) {
      // Hidden for an owned design, where the other UnlockButton arrays are shown: PersonalizeFun
      // brings this button up just for designs not yet owned.
      Show(At(*this, DesignUnlockButton, i, "DesignUnlockButton"), false);
      Show(At(*this, BuyDesignButton, i, "BuyDesignButton"), false);
      Show(At(*this, Personalize, i, "Personalize"), true);
    }
  // The sprite is set whether or not a logo is owned; the loop below turns LogoObject on only for
  // an owned one.
  SetLogoSprite(prefs.GetInt(keys::logoSprite));
  for (int i = 0; i < kLogos; ++i)
    if (prefs.GetInt(keys::logo(i + 1)) == 1) {
      Show(At(*this, LogoUnlockButton, i, "LogoUnlockButton"), true);
      Show(CoverOf(BuyLogoButton, i, "BuyLogoButton"), false);
      Show(LogoObject, true);
    }
}

// ---- Upgrades -------------------------------------------------------------------------

// Rows sit under the panel's first child; a row's first child's first child is the level
// label and its second child the price label.
engine::TextLabel* VehicleSelection::LevelLabel(int row) {
  // Each lookup hands its null on to the next, so a panel with a gap costs at most one warning and
  // the method returns null.
  engine::SceneObject* rows = garage::ChildAt(*this, upgradePanal, 0, "the upgrade rows");
  engine::SceneObject* r = garage::ChildAt(*this, rows, static_cast<std::size_t>(row), "an upgrade row");
  engine::SceneObject* holder = garage::ChildAt(*this, r, 0, "the level holder");
  return garage::LabelOn(*this, garage::ChildAt(*this, holder, 0, "the level label"), "upgrade level");
}

engine::TextLabel* VehicleSelection::PriceLabel(int row) {
  engine::SceneObject* rows = garage::ChildAt(*this, upgradePanal, 0, "the upgrade rows");
  engine::SceneObject* r = garage::ChildAt(*this, rows, static_cast<std::size_t>(row), "an upgrade row");
  return garage::LabelOn(*this, garage::ChildAt(*this, r, 1, "the price label"), "upgrade price");
}

void VehicleSelection::FillUpgradeRow(int row, int suffix) {
  // A negative number has no upgrade keys, so the row keeps the texts it has.
  if (suffix < 0) return;
  const garage::Upgrade& u = garage::kUpgrades[row];
  engine::Prefs& prefs = GetPrefs();
  const int level = prefs.GetInt(u.levelKey(suffix));
  garage::SetText(PriceLabel(row), garage::PriceText(level, prefs.GetInt(u.priceKey(suffix))));
  garage::SetText(LevelLabel(row), garage::LevelText(level));
}

// The numbers are indexes into kUpgrades and must follow its order.
void VehicleSelection::EngineUpgrade() { DoUpgrade(0); }
void VehicleSelection::NitroUpgrade() { DoUpgrade(1); }
void VehicleSelection::HandlingUpgrade() { DoUpgrade(2); }
void VehicleSelection::SpeedUpgrade() { DoUpgrade(3); }

// Buys one level for the current bus. The refusals come first, each with the error sound, and
// nothing is written until all of them have passed. At level 2 with price 3000 and enough coins,
// it charges 3000 and stores level 3 and price 4000, and the row then reads "Lvl 3" and "$4000".
void VehicleSelection::DoUpgrade(int row) {
  const int suffix = Shared(*this).MainMenu.carNumber;
  if (suffix < 0) {
    GetLog().Warning(Object().Path() + ": MainMenu.carNumber is " + std::to_string(suffix) +
                     "; no upgrade keys for it, upgrade refused");
    garage::PlayOneShot(*this, error);
    return;
  }
  const garage::Upgrade& u = garage::kUpgrades[row];
  const std::string levelKey = u.levelKey(suffix);
  const std::string priceKey = u.priceKey(suffix);
  engine::Prefs& prefs = GetPrefs();

  const int level = prefs.GetInt(levelKey);
  // Tested before the price, because a row at the top level still has a price stored.
  if (level >= garage::kTopUpgradeLevel) {
    garage::PlayOneShot(*this, error);
    return;
  }
  const int price = prefs.GetInt(priceKey);
  // A negative price would pass the coin test below even with 0 coins, so it has to be stopped
  // here.
  if (price < 0) {
    GetLog().Warning(Object().Path() + ": stored " + priceKey + " is " + std::to_string(price) +
                     ", not a price; upgrade refused");
    garage::PlayOneShot(*this, error);
    return;
  }
  // An exact amount is enough: 3000 coins buy an upgrade at 3000.
  if (prefs.GetInt(keys::coins) < price) {
    garage::PlayOneShot(*this, error);
    return;
  }
  SpendCoins(prefs, price);
  // Comparing with INT_MAX - 1000 avoids doing the addition that would overflow; a price above
  // that settles at INT_MAX.
  prefs.SetInt(priceKey, price > INT_MAX - garage::kUpgradePriceStep ? INT_MAX : price + garage::kUpgradePriceStep);
  prefs.SetInt(levelKey, level + 1);

  // Level, price and coins are read back, so the labels show what prefs now hold.
  const int newLevel = prefs.GetInt(levelKey);
  garage::SetText(LevelLabel(row), garage::LevelText(newLevel));
  garage::SetText(PriceLabel(row), garage::PriceText(newLevel, prefs.GetInt(priceKey)));
  garage::SetDollars(youHave, prefs.GetInt(keys::coins));
  garage::PlayOneShot(*this, upgrade);
}

// ---- Shared steps of the catalogue ----------------------------------------------------

bool VehicleSelection::Item(int item, int first, int last, std::string_view op) {
  // Both bounds are included: with first 1 and last 5, 5 passes while 0 and 6 are logged and
  // refused. Callers return on false before they play the click or change anything.
  if (item >= first && item <= last) return true;
  GetLog().Warning(Object().Path() + ": VehicleSelection." + std::string(op) + "(" + std::to_string(item) +
                   "): no such item (" + std::to_string(first) + " to " + std::to_string(last) + "); ignored");
  return false;
}

// Keeps a second press on a buy button from charging twice. Just the value 1 counts as owned, the
// same test Start makes.
bool VehicleSelection::NotOwnedYet(const std::string& key, std::string_view op) {
  if (GetPrefs().GetInt(key) != 1) return true;
  GetLog().Warning(Object().Path() + ": VehicleSelection." + std::string(op) + ": " + key +
                   " is owned already; nothing charged");
  return false;
}

// Tests and charges in one step, then refreshes the coin label. On false nothing was charged and
// notEnoughMsg is up, so a caller can simply return; on true the caller still has to write the
// ownership key.
bool VehicleSelection::Pay(int price) {
  engine::Prefs& prefs = GetPrefs();
  if (prefs.GetInt(keys::coins) < price) {
    Show(notEnoughMsg, true);
    return false;
  }
  SpendCoins(prefs, price);
  garage::SetNumber(youHave, prefs.GetInt(keys::coins));
  return true;
}

engine::Texture* VehicleSelection::SkinTexture(int item) { return At(*this, skinTexture, item, "skinTexture"); }
engine::Texture* VehicleSelection::SeatTexture(int item) { return At(*this, seatTexture, item, "seatTexture"); }

void VehicleSelection::SetSprites(const std::vector<engine::SpriteRenderer*>& renderers,
                                  const std::vector<engine::Sprite*>& sprites, int item, std::string_view arrayName) {
  engine::Sprite* sprite = At(*this, sprites, item, arrayName);
  // Without a sprite the renderers keep the one they have.
  if (!sprite) return;
  for (engine::SpriteRenderer* r : renderers)
    if (r) r->sprite = sprite;
}

// Takes the array index, counted from 0. Logo keys and selectlogo count from 1, so callers
// subtract 1 when they start from those.
void VehicleSelection::SetLogoSprite(int item) {
  engine::Sprite* sprite = At(*this, logos, item, "logos");
  if (sprite && logoRenderer) logoRenderer->sprite = sprite;
}

// For seats, tyres, rims and logos, what is hidden after a purchase is the buy button's parent,
// not the button itself. Null when the button lookup fails.
engine::SceneObject* VehicleSelection::CoverOf(const std::vector<engine::SceneObject*>& buyButtons, int item,
                                               std::string_view arrayName) {
  engine::SceneObject* button = At(*this, buyButtons, item, arrayName);
  return button ? button->Parent() : nullptr;
}

// ---- Skins ----------------------------------------------------------------------------

void VehicleSelection::SkinTex(int skin) {
  if (!Item(skin, 0, kSkins - 1, "SkinTex")) return;
  // One flag serves skins, colours and seats: their choose and preview methods set it, and
  // whichever back method runs next clears it.
  IfClicked = true;
  garage::PlayClick(ButtonSound);
  // This is the skin backSkin returns to after a preview.
  Shared(*this).VehicleSelection.selectskin = skin;
  engine::Texture* texture = SkinTexture(skin);
  // Both materials change, so the lock material keeps nothing of an earlier preview.
  SetTexture(SkinMat, texture);
  SetTexture(SkinLockMat, texture);
  SetTint(SkinLockMat, NeutralTint());
  SetTint(SkinMat, NeutralTint());
  engine::Prefs& prefs = GetPrefs();
  // The three keys belong together: afterwards SetSkin is 1 and SetColor 0, and Start relies on
  // the two not both being 1.
  prefs.SetInt(keys::skinZ, skin);
  prefs.SetInt(keys::SetSkin, 1);
  prefs.SetInt(keys::SetColor, 0);
  ShowAll(BuySkinButton, false);
}

void VehicleSelection::SkinLockTex(int skinLock) {
  if (!Item(skinLock, 0, kSkins - 1, "SkinLockTex")) return;
  IfClicked = true;
  garage::PlayClick(ButtonSound);
  // Closes a buy button still open for another skin.
  ShowAll(BuySkinButton, false);
  // The preview texture goes on the lock material alone, and selectskin and the prefs stay as they
  // are, so backSkin knows what to put back.
  SetTexture(SkinLockMat, SkinTexture(skinLock));
  SetTint(SkinMat, NeutralTint());
}

void VehicleSelection::backSkin() {
  garage::PlayClick(ButtonSound);
  // The texture is reset only if something was clicked since the last back; rotBool is set either
  // way.
  if (IfClicked) {
    SetTexture(SkinLockMat, SkinTexture(Shared(*this).VehicleSelection.selectskin));
    IfClicked = false;
  }
  ShowAll(BuySkinButton, false);
  Shared(*this).MainMenu.rotBool = true;
}

void VehicleSelection::BuySkinMethod(int buy) {
  if (!Item(buy, 1, kSkins - 1, "BuySkinMethod") || !NotOwnedYet(keys::skin(buy), "BuySkinMethod")) return;
  garage::PlayClick(ButtonSound);
  // Tested ahead of Pay so that with too few coins the buy buttons stay open. Past this point Pay
  // sees the same balance and price and can't refuse, which is why its result is not looked at.
  if (GetPrefs().GetInt(keys::coins) < kSkinPrice) {
    Show(notEnoughMsg, true);
    return;
  }
  ShowAll(BuySkinButton, false);
  Pay(kSkinPrice);
  Show(At(*this, SkinUnlockButton, buy, "SkinUnlockButton"), true);
  Show(At(*this, SkinLockButton, buy, "SkinLockButton"), false);
  // Records ownership only: skinZ is unchanged, and the skin becomes the stored choice when
  // SkinTex is called for it.
  GetPrefs().SetInt(keys::skin(buy), 1);
  Show(At(*this, BuySkinButton, buy, "BuySkinButton"), false);
}

// ---- Colours --------------------------------------------------------------------------

void VehicleSelection::SkinColor(int color) {
  if (!Item(color, 0, kColors - 1, "SkinColor")) return;
  IfClicked = true;
  garage::PlayClick(ButtonSound);
  Shared(*this).VehicleSelection.selectcolor = color;
  // A colour is a tint over the plain texture, so a skin worn until now has to come off first.
  engine::Texture* plain = SkinTexture(0);
  SetTexture(SkinLockMat, plain);
  SetTexture(SkinMat, plain);
  if (auto row = ColorRow(color)) {
    SetTint(SkinMat, *row);
    SetTint(SkinLockMat, *row);
  }
  engine::Prefs& prefs = GetPrefs();
  // The mirror of SkinTex: colour on, skin off. skinZ keeps its old number, but Start ignores it
  // while SetSkin is 0.
  prefs.SetInt(keys::colorZ, color);
  prefs.SetInt(keys::SetColor, 1);
  prefs.SetInt(keys::SetSkin, 0);
}

void VehicleSelection::SkinLockColor(int color) {
  if (!Item(color, 0, kColors - 1, "SkinLockColor")) return;
  IfClicked = true;
  garage::PlayClick(ButtonSound);
  engine::Texture* plain = SkinTexture(0);
  SetTexture(SkinLockMat, plain);
  SetTexture(SkinMat, plain);
  // Only the lock material takes the previewed tint; selectcolor and the prefs still hold the
  // chosen colour.
  if (auto row = ColorRow(color)) SetTint(SkinLockMat, *row);
  ShowAll(BuyColorButton, false);
}

void VehicleSelection::backColor() {
  garage::PlayClick(ButtonSound);
  if (IfClicked) {
    // Restores the tint of the last chosen colour; a number outside the table gives no row and
    // changes nothing.
    if (auto row = ColorRow(Shared(*this).VehicleSelection.selectcolor)) SetTint(SkinLockMat, *row);
    IfClicked = false;
  }
  ShowAll(BuyColorButton, false);
}

void VehicleSelection::BuyColorMethod(int buy) {
  if (!Item(buy, 1, kColors - 1, "BuyColorMethod") || !NotOwnedYet(keys::color(buy), "BuyColorMethod")) return;
  garage::PlayClick(ButtonSound);
  // Has to come before the steps below: a refused payment leaves here with no ownership written
  // and no button changed.
  if (!Pay(kColorPrice)) return;
  Show(At(*this, ColorUnlockButton, buy, "ColorUnlockButton"), true);
  Show(At(*this, ColorLockButton, buy, "ColorLockButton"), false);
  engine::Prefs& prefs = GetPrefs();
  // Holds the newest purchase and is overwritten by the next one. colorZ, the colour worn at
  // start, is not changed by buying.
  prefs.SetInt(keys::colorLastBought, buy);
  prefs.SetInt(keys::color(buy), 1);
  Show(At(*this, BuyColorButton, buy, "BuyColorButton"), false);
}

// ---- Seats ----------------------------------------------------------------------------

void VehicleSelection::SeatTex(int seat) {
  if (!Item(seat, 0, kSeats - 1, "SeatTex")) return;
  IfClicked = true;
  garage::PlayClick(ButtonSound);
  Shared(*this).VehicleSelection.selectseat = seat;
  engine::Texture* texture = SeatTexture(seat);
  // A seat is a texture without a tint, and choosing one leaves the SetSkin and SetColor flags
  // alone.
  SetTexture(SeatMat, texture);
  SetTexture(SeatLockMat, texture);
  GetPrefs().SetInt(keys::seatZ, seat);
  ShowAll(BuySeatButton, false);
}

void VehicleSelection::SeatLockTex(int seatLock) {
  if (!Item(seatLock, 0, kSeats - 1, "SeatLockTex")) return;
  IfClicked = true;
  garage::PlayClick(ButtonSound);
  ShowAll(BuySeatButton, false);
  // SeatMat keeps the chosen seat during a preview, so backSeat has only this material to reset.
  SetTexture(SeatLockMat, SeatTexture(seatLock));
}

void VehicleSelection::backSeat() {
  garage::PlayClick(ButtonSound);
  if (IfClicked) {
    SetTexture(SeatLockMat, SeatTexture(Shared(*this).VehicleSelection.selectseat));
    IfClicked = false;
  }
  ShowAll(BuySeatButton, false);
}

void VehicleSelection::BuySeatMethod(int buy) {
  if (!Item(buy, 1, kSeats - 1, "BuySeatMethod") || !NotOwnedYet(keys::seat(buy), "BuySeatMethod")) return;
  garage::PlayClick(ButtonSound);
  if (!Pay(kSeatPrice)) return;
  Show(At(*this, SeatUnlockButton, buy, "SeatUnlockButton"), true);
  Show(CoverOf(BuySeatButton, buy, "BuySeatButton"), false);
  // Start reads this key to hide the cover and show the unlock button again next time. seatZ is
  // left alone, so the seat is owned but not yet chosen.
  GetPrefs().SetInt(keys::seat(buy), 1);
}

// ---- Tyres ----------------------------------------------------------------------------

void VehicleSelection::TyreTex(int tyre) {
  if (!Item(tyre, 0, kTyres - 1, "TyreTex")) return;
  garage::PlayClick(ButtonSound);
  Shared(*this).VehicleSelection.selecttyre = tyre;
  // Tyres have no lock material: choice and preview draw on the same renderers, and what makes
  // this a choice is that selecttyre and tyreSprite are written too.
  SetSprites(tyreRenderer, tyres, tyre, "tyres");
  ShowAll(BuyTyreButton, false);
  GetPrefs().SetInt(keys::tyreSprite, tyre);
}

void VehicleSelection::TyreLockTex(int tyreLock) {
  if (!Item(tyreLock, 0, kTyres - 1, "TyreLockTex")) return;
  garage::PlayClick(ButtonSound);
  ShowAll(BuyTyreButton, false);
  // Changes the tyres in view but stores nothing, so backTyre can return to selecttyre.
  SetSprites(tyreRenderer, tyres, tyreLock, "tyres");
}

void VehicleSelection::backTyre() {
  garage::PlayClick(ButtonSound);
  // Needs no IfClicked test, since the tyre methods don't set that flag; with nothing previewed,
  // this just sets the chosen sprite again.
  SetSprites(tyreRenderer, tyres, Shared(*this).VehicleSelection.selecttyre, "tyres");
  ShowAll(BuyTyreButton, false);
}

void VehicleSelection::BuyTyreMethod(int buy) {
  if (!Item(buy, 1, kTyres - 1, "BuyTyreMethod") || !NotOwnedYet(keys::tyre(buy), "BuyTyreMethod")) return;
  garage::PlayClick(ButtonSound);
  if (!Pay(kTyrePrice)) return;
  Show(At(*this, TyreUnlockButton, buy, "TyreUnlockButton"), true);
  Show(CoverOf(BuyTyreButton, buy, "BuyTyreButton"), false);
  engine::Prefs& prefs = GetPrefs();
  // A bought tyre is also stored as the one to wear, unlike a skin or colour, so the next Start
  // here and GameplayBusDesign both use it.
  prefs.SetInt(keys::tyreSprite, buy);
  prefs.SetInt(keys::tyre(buy), 1);
}

// ---- Rims -----------------------------------------------------------------------------

void VehicleSelection::RimTex(int rim) {
  if (!Item(rim, 0, kRims - 1, "RimTex")) return;
  garage::PlayClick(ButtonSound);
  Shared(*this).VehicleSelection.selectrim = rim;
  // Shown through the same renderers that previews use; rimSprite below is what makes the choice
  // last.
  SetSprites(rimRenderer, rims, rim, "rims");
  GetPrefs().SetInt(keys::rimSprite, rim);
  ShowAll(BuyRimButton, false);
}

void VehicleSelection::RimLockTex(int rimLock) {
  if (!Item(rimLock, 0, kRims - 1, "RimLockTex")) return;
  garage::PlayClick(ButtonSound);
  ShowAll(BuyRimButton, false);
  // The preview goes straight onto the rims in view and leaves rimSprite and selectrim alone;
  // backRim undoes it.
  SetSprites(rimRenderer, rims, rimLock, "rims");
}

void VehicleSelection::backRim() {
  garage::PlayClick(ButtonSound);
  SetSprites(rimRenderer, rims, Shared(*this).VehicleSelection.selectrim, "rims");
  ShowAll(BuyRimButton, false);
}

void VehicleSelection::BuyRimMethod(int buy) {
  if (!Item(buy, 1, kRims - 1, "BuyRimMethod") || !NotOwnedYet(keys::rim(buy), "BuyRimMethod")) return;
  garage::PlayClick(ButtonSound);
  if (!Pay(kRimPrice)) return;
  Show(At(*this, RimUnlockButton, buy, "RimUnlockButton"), true);
  Show(CoverOf(BuyRimButton, buy, "BuyRimButton"), false);
  engine::Prefs& prefs = GetPrefs();
  // Worn as well as owned, like a tyre: buying rim 2 writes 2 to rimSprite and 1 to keys::rim(2).
  prefs.SetInt(keys::rimSprite, buy);
  prefs.SetInt(keys::rim(buy), 1);
}

// ---- Logos ----------------------------------------------------------------------------

void VehicleSelection::LogoTex(int logo) {
  if (!Item(logo, 0, kLogos - 1, "LogoTex")) return;
  garage::PlayClick(ButtonSound);
  // Held as index plus 1, so that 0 can stand for no logo chosen: logo 0 is held as 1. The
  // logoSprite key keeps the plain index.
  Shared(*this).VehicleSelection.selectlogo = logo + 1;
  Show(LogoObject, true);
  SetLogoSprite(logo);
  GetPrefs().SetInt(keys::logoSprite, logo);
  ShowAll(BuyLogoButton, false);
}

void VehicleSelection::LogoLockTex(int logoLock) {
  if (!Item(logoLock, 0, kLogos - 1, "LogoLockTex")) return;
  garage::PlayClick(ButtonSound);
  ShowAll(BuyLogoButton, false);
  // The preview needs LogoObject on even when no logo has been chosen; backLogo turns it off again
  // if selectlogo is 0.
  Show(LogoObject, true);
  SetLogoSprite(logoLock);
}

void VehicleSelection::backLogo() {
  garage::PlayClick(ButtonSound);
  const int selected = Shared(*this).VehicleSelection.selectlogo;
  if (selected != 0)
    SetLogoSprite(selected - 1);
  else
    Show(LogoObject, false);
  ShowAll(BuyLogoButton, false);
}

void VehicleSelection::BuyLogoMethod(int buy) {
  // Counts from 1 to kLogos, where LogoTex counts from 0: buying 3 uses array element 2, stores
  // logoSprite 2, sets selectlogo to 3 and marks keys::logo(3).
  if (!Item(buy, 1, kLogos, "BuyLogoMethod") || !NotOwnedYet(keys::logo(buy), "BuyLogoMethod")) return;
  garage::PlayClick(ButtonSound);
  if (!Pay(kLogoPrice)) return;
  Show(At(*this, LogoUnlockButton, buy - 1, "LogoUnlockButton"), true);
  Show(CoverOf(BuyLogoButton, buy - 1, "BuyLogoButton"), false);
  engine::Prefs& prefs = GetPrefs();
  prefs.SetInt(keys::logoSprite, buy - 1);
  // Without this, backLogo would return to the earlier logo, or hide the one just bought if none
  // was chosen before.
  Shared(*this).VehicleSelection.selectlogo = buy;
  prefs.SetInt(keys::logo(buy), 1);
}

// ---- Designs --------------------------------------------------------------------------

void VehicleSelection::PersonalizeFun(int obj) {
  if (!Item(obj, 0, kDesigns - 1, "PersonalizeFun")) return;
  garage::PlayClick(ButtonSound);
  // The design is shown whether or not it is owned; PersonalizeBack later hides those not paid
  // for.
  Show(At(*this, Personalize, obj, "Personalize"), true);
  // Both arrays are cleared first, so the pair for this design is the only one that can be open,
  // and an owned design opens neither.
  ShowAll(BuyDesignButton, false);
  ShowAll(DesignUnlockButton, false);
  const bool owned = GetPrefs().GetInt(keys::Design(obj + 1)) == 1;
  Show(At(*this, DesignUnlockButton, obj, "DesignUnlockButton"), !owned);
  Show(At(*this, BuyDesignButton, obj, "BuyDesignButton"), !owned);
}

void VehicleSelection::PersonalizeBack() {
  garage::PlayClick(ButtonSound);
  // Keeps the loop inside the array: with 3 entries the shortage is reported in one call and
  // designs 1 to 3 are still handled.
  const int count = std::min(kDesigns, static_cast<int>(Personalize.size()));
  if (count < kDesigns) garage::ReportShortArray(*this, "Personalize", kDesigns - 1, Personalize.size());
  for (int i = 0; i < count; ++i)
    Show(Personalize[static_cast<std::size_t>(i)], GetPrefs().GetInt(keys::Design(i + 1)) == 1);
}

void VehicleSelection::BuyDesignMethod(int buy) {
  // buy counts from 0 here and the key from 1, so design 0 is owned under keys::Design(1).
  if (!Item(buy, 0, kDesigns - 1, "BuyDesignMethod") || !NotOwnedYet(keys::Design(buy + 1), "BuyDesignMethod")) return;
  garage::PlayClick(ButtonSound);
  if (!Pay(kDesignPrice)) return;
  Show(At(*this, DesignUnlockButton, buy, "DesignUnlockButton"), false);
  Show(At(*this, BuyDesignButton, buy, "BuyDesignButton"), false);
  // From here on PersonalizeBack leaves the design showing, and Start brings it up again.
  GetPrefs().SetInt(keys::Design(buy + 1), 1);
}

// ---- Camera ---------------------------------------------------------------------------

void VehicleSelection::Cameratargets(int Camtarget) {
  // 0 is accepted too: PresetMove does nothing for it, so it withdraws a request still under way.
  if (!Item(Camtarget, 0, kCameraMoves, "Cameratargets")) return;
  auto& shared = Shared(*this);
  // Only leaves the request. The camera's PresetMove reads it in its own Update and writes 0 back
  // when the move is done.
  shared.VehicleSelection.target = Camtarget;
  shared.MainMenu.rotBool = true;
}

}  // namespace game
