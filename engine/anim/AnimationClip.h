#pragma once
#include <string>
#include <vector>

#include "engine/core/Fields.h"
#include "engine/core/Math.h"

namespace engine {

enum class TrackProperty { Position, Rotation, Scale, Active };

// One key of a track: a vector for position, rotation (Euler degrees) or scale, a flag
// for activation.
struct AnimationKey {
  float time = 0;
  Vec3 value;
  bool active = true;
};

// Keys for one property of one object below the animated object.
struct AnimationTrack {
  std::string path;  // child path ("Arm/Hand"); empty: the animated object itself
  TrackProperty property = TrackProperty::Position;
  std::vector<AnimationKey> keys;  // by time, never decreasing

  // Linear between keys, held before the first and after the last.
  Vec3 SampleVector(float t) const;
  // The last key at or before t (the first key before it starts).
  bool SampleActive(float t) const;
};

// An operation called by name when the clip passes a time.
struct AnimationEvent {
  float time = 0;    // seconds into the clip; the clip's length for an end event
  std::string path;  // object whose behaviour is called; empty: the animated object
  std::string type;  // behaviour class name
  std::string op;    // operation name
  OpArg arg;
};

// A keyframed clip. With relativeMotion, position keys of the animated object itself are
// offsets along its own facing: it walks from wherever it stands, the way it faces.
struct AnimationClip {
  float length = 0;  // seconds
  bool loop = false;
  bool relativeMotion = false;
  std::vector<AnimationTrack> tracks;
  std::vector<AnimationEvent> events;  // by time
};

}  // namespace engine
