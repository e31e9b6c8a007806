#pragma once
#include <cstddef>
#include <string>
#include <string_view>

#include "engine/core/Fields.h"
#include "engine/core/Sequence.h"

namespace engine {

class SceneObject;
class Transform;
class Runtime;
class BoxVolume;
class Prefs;
class Log;
class Random;
class Scenes;
struct Time;

// A pointer or touch on a widget, as raw user-interface events give it.
struct PointerEvent {
  int pointerId = 0;
  Vec2 position;  // canvas units, origin bottom left
  Vec2 delta;
};

// A component on a scene object. The engine calls the lifecycle hooks in its frame order;
// a class declares its scene-data fields and its operations in a static Describe.
class Behaviour {
public:
  static constexpr std::string_view kTypeName = "Behaviour";

  Behaviour() = default;
  Behaviour(const Behaviour&) = delete;
  Behaviour& operator=(const Behaviour&) = delete;
  virtual ~Behaviour() = default;

  // Behaviours of one size are laid side by side in the order they are made, so that a frame
  // stepping many of one class reads memory in order.
  static void* operator new(std::size_t size);
  static void operator delete(void* behaviour, std::size_t size) noexcept;

  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnTriggerEnter(BoxVolume&) {}
  virtual void OnTriggerExit(BoxVolume&) {}
  virtual void OnCollisionEnter(BoxVolume&) {}
  // Raw user-interface events, delivered when the object's widget is the pointer's target.
  virtual void OnPointerDown(const PointerEvent&) {}
  virtual void OnPointerUp(const PointerEvent&) {}
  virtual void OnPointerClick(const PointerEvent&) {}
  virtual void OnDrag(const PointerEvent&) {}

  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  // Enabled and on an active object: the engine updates it.
  bool IsActiveAndEnabled() const;
  bool IsDestroyPending() const { return destroyPending_; }

  SceneObject& Object() const { return *object_; }
  Transform& GetTransform() const;
  const TypeInfo& Type() const { return *type_; }
  Runtime& GetRuntime() const { return *runtime_; }

  // Shortcuts to the run's services.
  Time& GetTime() const { return *time_; }  // read by most steps: no call
  Prefs& GetPrefs() const;
  Log& GetLog() const;
  Random& GetRandom() const;
  Scenes& GetScenes() const;

  // Calls one of this class's operations by name; an unknown name is logged.
  bool Call(std::string_view op, const OpArg& arg = {});

  // Timed sequences owned by this behaviour; they end when it is disabled, its object is
  // deactivated or destroyed, or its scene unloads. Several copies of one name may run.
  void StartSequence(std::string name, Sequence sequence);
  void StopSequence(std::string_view name);  // every copy of that name
  void StopAllSequences();
  int RunningSequences(std::string_view name = {}) const;

  // Delayed calls of an operation by name, in scaled time.
  void Invoke(std::string op, float delay);
  void InvokeRepeating(std::string op, float delay, float rate);
  void CancelInvoke(std::string_view op);
  void CancelInvoke();
  bool IsInvoking(std::string_view op) const;

private:
  friend class SceneObject;
  friend class Scene;
  friend class Runtime;
  friend class Sequencer;

  // Whether the frame loop runs its steps; the same as IsActiveAndEnabled whenever the frame
  // looks, without reaching into the object.
  bool Live() const { return enabledCalled_ && !destroyPending_; }
  // Kept equal to started_ && Live() by whatever sets those, so that the Update and
  // LateUpdate loops test one byte; also tells the runtime when its lists of running
  // behaviours went out of date or one is waiting to start.
  void NoteState();

  SceneObject* object_ = nullptr;
  Runtime* runtime_ = nullptr;  // the object's, which never changes
  Time* time_ = nullptr;        // the runtime's
  const TypeInfo* type_ = nullptr;
  int firstSequence_ = -1;  // the sequencer's slot of its latest running sequence
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool destroyPending_ = false;
  bool enabledCalled_ = false;  // OnEnable ran without a matching OnDisable
  bool steps_ = false;          // started, enabled and not leaving: Update and LateUpdate run
  bool invoked_ = false;        // has asked for a delayed call: only then is there one to cancel
  bool exactType_ = false;      // made as exactly type_'s class: its steps need no virtual call
};

}  // namespace engine
