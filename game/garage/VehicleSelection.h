#pragma once
#include <optional>
#include <string_view>
#include <vector>

#include "engine/core/Behaviour.h"

namespace engine {
class Material;
class SoundClip;
class Sprite;
class SpriteRenderer;
class TextLabel;
class Texture;
}  // namespace engine

namespace game {

// The garage screen: rebuilt from the stored keys when it starts; the four performance
// upgrades; the customisation catalogue (apply, preview, back and buy for skins, colours,
// seats, tyres, rims, logos and designs); and the camera requests of its buttons. Skin, colour
// and seat live on the shared body and seat materials, so the level's bus wears them too.
class VehicleSelection : public engine::Behaviour {
public:
  static constexpr std::string_view kTypeName = "VehicleSelection";
  static void Describe(engine::TypeBuilder<VehicleSelection>& t);

  // Catalogue sizes (items from 0) and prices.
  static constexpr int kSkins = 16, kColors = 16, kSeats = 8, kTyres = 7, kRims = 7, kLogos = 5, kDesigns = 5;
  static constexpr int kSkinPrice = 15000, kColorPrice = 10000, kSeatPrice = 20000, kTyrePrice = 10000,
                       kRimPrice = 10000, kLogoPrice = 10000, kDesignPrice = 10000;
  static constexpr int kCameraMoves = 7;

  // The body tint of a colour item; colour 15 has none and leaves the tint as it is.
  static std::optional<engine::Color> ColorRow(int color);
  // Colour 0: the neutral tint every skin is shown with.
  static engine::Color NeutralTint();

  void Start() override;

  // Performance upgrades.
  void EngineUpgrade();
  void NitroUpgrade();
  void HandlingUpgrade();
  void SpeedUpgrade();

  // Skins.
  void SkinTex(int skin);
  void SkinLockTex(int skinLock);
  void backSkin();
  void BuySkinMethod(int buy);
  // Colours.
  void SkinColor(int color);
  void SkinLockColor(int color);
  void backColor();
  void BuyColorMethod(int buy);
  // Seats.
  void SeatTex(int seat);
  void SeatLockTex(int seatLock);
  void backSeat();
  void BuySeatMethod(int buy);
  // Tyres.
  void TyreTex(int tyre);
  void TyreLockTex(int tyreLock);
  void backTyre();
  void BuyTyreMethod(int buy);
  // Rims.
  void RimTex(int rim);
  void RimLockTex(int rimLock);
  void backRim();
  void BuyRimMethod(int buy);
  // Logos: items from 0, except the buy operation, which takes the logo number plus 1.
  void LogoTex(int logo);
  void LogoLockTex(int logoLock);
  void backLogo();
  void BuyLogoMethod(int buy);
  // Designs.
  void PersonalizeFun(int obj);
  void PersonalizeBack();
  void BuyDesignMethod(int buy);

  // Asks the garage's orbit camera for a move (1 to 7) and turns the display bus back.
  void Cameratargets(int Camtarget);

  // Upgrades.
  engine::SceneObject* upgradePanal = nullptr;
  engine::TextLabel* youHave = nullptr;
  engine::SoundClip* upgrade = nullptr;
  engine::SoundClip* error = nullptr;
  // Body and seat: the bus's materials and the display bus's, all shared assets.
  engine::Material* SkinMat = nullptr;
  engine::Material* SkinLockMat = nullptr;
  engine::Material* SeatMat = nullptr;
  engine::Material* SeatLockMat = nullptr;
  std::vector<engine::Texture*> skinTexture;
  std::vector<engine::Texture*> seatTexture;
  // Wheels, logo and designs of the display bus.
  std::vector<engine::Sprite*> tyres;
  std::vector<engine::Sprite*> rims;
  std::vector<engine::Sprite*> logos;
  std::vector<engine::SpriteRenderer*> tyreRenderer;
  std::vector<engine::SpriteRenderer*> rimRenderer;
  engine::SpriteRenderer* logoRenderer = nullptr;
  engine::SceneObject* LogoObject = nullptr;
  std::vector<engine::SceneObject*> Personalize;
  // Catalogue buttons; element i belongs to item i.
  std::vector<engine::SceneObject*> BuySkinButton, SkinUnlockButton, SkinLockButton;
  std::vector<engine::SceneObject*> BuyColorButton, ColorUnlockButton, ColorLockButton;
  std::vector<engine::SceneObject*> BuySeatButton, SeatUnlockButton;
  std::vector<engine::SceneObject*> BuyTyreButton, TyreUnlockButton;
  std::vector<engine::SceneObject*> BuyRimButton, RimUnlockButton;
  std::vector<engine::SceneObject*> BuyLogoButton, LogoUnlockButton;
  std::vector<engine::SceneObject*> BuyDesignButton, DesignUnlockButton;
  engine::SceneObject* ButtonSound = nullptr;
  engine::SceneObject* notEnoughMsg = nullptr;

  // A skin, colour or seat was applied or previewed since the last "back" of those families.
  bool IfClicked = false;

private:
  void DoUpgrade(int row);
  void FillUpgradeRow(int row, int suffix);
  engine::TextLabel* LevelLabel(int row);
  engine::TextLabel* PriceLabel(int row);
  // False, with one log line, for an item number outside the family's catalogue.
  bool Item(int item, int first, int last, std::string_view op);
  // Pays `price` when the balance covers it and shows the plain balance; otherwise shows the
  // not-enough message and returns false.
  bool Pay(int price);
  // False, with one log line, when the item is owned already: nothing is charged twice.
  bool NotOwnedYet(const std::string& key, std::string_view op);
  engine::Texture* SkinTexture(int item);
  engine::Texture* SeatTexture(int item);
  void SetSprites(const std::vector<engine::SpriteRenderer*>& renderers, const std::vector<engine::Sprite*>& sprites,
                  int item, std::string_view arrayName);
  void SetLogoSprite(int item);
  // The parent of a buy button (its lock cover).
  engine::SceneObject* CoverOf(const std::vector<engine::SceneObject*>& buyButtons, int item,
                               std::string_view arrayName);
};

}  // namespace game
