#pragma once
#include <vector>

namespace engine {
class Runtime;
}

namespace packages {

class VehicleController;

// The mobile control scheme the driving scenes use. Chosen in the menus or by the HUD and kept
// for the whole run.
enum class ControlScheme { SteeringWheel, TouchButtons, Tilt };

// What one driver asks of a vehicle this step.
struct DriverInput {
  float throttle = 0;  // 0..1
  float brake = 0;     // 0..1; held while standing, it reverses
  float steer = 0;     // -1 full left .. 1 full right
  bool handbrake = false;
};

// Keys of a desktop keyboard, filled by the window each frame.
struct KeyboardState {
  bool up = false, down = false, left = false, right = false, space = false;
};

// The on-screen controls, filled by their widgets (or by scenarios through the widgets'
// operations). Buttons count presses, so two buttons of one action can be held together.
struct TouchState {
  int throttle = 0, brake = 0, left = 0, right = 0, handbrake = 0;
  float wheel = 0;  // the on-screen steering wheel, -1..1
};

// The vehicle package's state for one run: the control scheme, the input sources, the gate
// on engine sounds, the camera view the follow camera publishes, and the vehicles that drive.
// Scene loads leave it alone; what belongs to a scene (the vehicles, the camera's number)
// leaves with that scene's objects.
class VehicleSystem {
public:
  // The run's vehicle system, made on first use. It steps every registered vehicle at the
  // start of each physics step, before the bodies move.
  static VehicleSystem& Of(engine::Runtime& runtime);

  ControlScheme controlScheme = ControlScheme::SteeringWheel;

  // Input sources. The window fills the keyboard and the device tilt; widgets fill touch.
  KeyboardState keyboard;
  TouchState touch;
  float tilt = 0;              // device tilt, -1 full left .. 1 full right
  bool keyboardDrives = true;  // on a desktop the keyboard always drives, whatever the scheme

  // The player's input now: the scheme's source, with the keyboard on top.
  DriverInput PlayerInput() const;

  // Engine sounds are updated only while this flag is true. The game points it at its own
  // "engine started" flag; with none set, engine sounds follow the driving alone.
  void SetEngineStartFlag(const bool* flag) { engineStartFlag_ = flag; }
  bool EngineSoundsOn() const { return engineStartFlag_ == nullptr || *engineStartFlag_; }

  // The current view of the follow camera: 1 third-person, 2 first-person, 3 wheel, 4 top;
  // 0 before a camera has published one.
  int CameraView() const { return cameraView_; }
  void PublishCameraView(const void* camera, int view);
  void WithdrawCameraView(const void* camera);  // the camera is going; 0 if it published last

  // Vehicles register while enabled.
  void Register(VehicleController& vehicle);
  void Unregister(VehicleController& vehicle);
  const std::vector<VehicleController*>& Vehicles() const { return vehicles_; }
  // The first enabled vehicle on an active object that takes the player's input, or none.
  VehicleController* PlayerVehicle() const;

  void Step(float dt);

private:
  const bool* engineStartFlag_ = nullptr;
  int cameraView_ = 0;
  const void* cameraPublisher_ = nullptr;
  std::vector<VehicleController*> vehicles_;
};

}  // namespace packages
