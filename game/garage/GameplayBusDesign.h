#pragma once
#include <string_view>
#include <vector>

#include "engine/core/Behaviour.h"

namespace engine {
class Sprite;
class SpriteRenderer;
}  // namespace engine

namespace game {

// Dresses the level's bus from the stored garage choices when the level starts: tyres, rims,
// every owned design and the chosen logo. Skin, colour and seats need nothing here: the bus
// wears the shared body and seat materials the garage set. Reads keys only.
class GameplayBusDesign : public engine::Behaviour {
public:
  static constexpr std::string_view kTypeName = "GameplayBusDesign";
  static void Describe(engine::TypeBuilder<GameplayBusDesign>& t);

  void Start() override;

  std::vector<engine::Sprite*> tyres;
  std::vector<engine::SpriteRenderer*> tyreRenderer;
  std::vector<engine::Sprite*> rims;
  std::vector<engine::SpriteRenderer*> rimRenderer;
  std::vector<engine::SceneObject*> Personalize;
  std::vector<engine::Sprite*> logos;
  engine::SpriteRenderer* logoRenderer = nullptr;
  engine::SceneObject* LogoObject = nullptr;

  static constexpr int kDesigns = 5;
  static constexpr int kLogos = 5;
};

}  // namespace game
