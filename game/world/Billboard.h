#pragma once
#include <string_view>

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/render/Camera.h"

namespace game {

// Keeps its object turned to the main camera, about the vertical only.
class Billboard : public engine::Behaviour {
public:
  static constexpr std::string_view kTypeName = "Billboard";

  void Start() override;
  void Update() override;

  engine::Camera* CameraInUse() const { return m_Camera; }

  // The main camera: the active one tagged "MainCamera", else the first active camera.
  static engine::Camera* MainCamera(engine::Runtime& runtime);

private:
  engine::Camera* m_Camera = nullptr;
  // The turn last worked out, and what from: kept while the direction to the camera keeps its
  // bits (a camera and a sign standing still), the same numbers as working it out again.
  engine::Vec3 facingFrom_, upFrom_;
  engine::Quat facing_;
  bool hasFacing_ = false;
};

}  // namespace game
