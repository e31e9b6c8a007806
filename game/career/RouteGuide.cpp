#include "game/career/RouteGuide.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/ui/Widgets.h"
#include "game/career/ControlButton.h"
#include "game/career/Pickup.h"
#include "game/career/PlayerScript.h"
#include "game/state/Shared.h"
#include "packages/minimap/MapRoad.h"
#include "packages/minimap/MiniMap.h"

namespace game {

namespace {

using engine::Vec3;

constexpr float kPassed = 10;           // a route point this near counts as reached
constexpr float kOffRoute = 25;         // past a point but this far aside, the bus has not passed it
constexpr float kBendAngle = 8;         // degrees: less is a lane's wobble, not a bend
constexpr float kBendSpan = 30;         // bend points this near each other make one turn
constexpr float kTurnAngle = 45;        // degrees of heading a turn changes at least
constexpr float kCrossingSine = 0.85f;  // a road crossed at more than about 58 degrees is a junction
constexpr float kJunctionSpacing = 20;  // two junctions are never nearer than this
constexpr float kMapMargin = 0.06f;     // marks off the map are held this far inside its edge

// Degrees from a to b about the vertical: + is a turn to the right.
float SignedAngle(Vec3 a, Vec3 b) {
  const float cross = a.z * b.x - a.x * b.z;
  return std::atan2(cross, a.x * b.x + a.z * b.z) * engine::kRadToDeg;
}

// Where segments ab and cd cross on the ground, as the fraction along ab; none when they don't.
bool Crossing(Vec3 a, Vec3 b, Vec3 c, Vec3 d, float& t) {
  const Vec3 r = b - a, s = d - c;
  const float denom = r.x * s.z - r.z * s.x;
  if (std::fabs(denom) < 1e-6f) return false;
  const Vec3 q = c - a;
  t = (q.x * s.z - q.z * s.x) / denom;
  const float u = (q.x * r.z - q.z * r.x) / denom;
  return t >= 0 && t <= 1 && u >= 0 && u <= 1;
}

// How far p lies from the segment ab, on the ground.
float SegmentDistance(Vec3 p, Vec3 a, Vec3 b) {
  const Vec3 ab = b - a;
  const float length2 = engine::Dot(ab, ab);
  const float t = length2 > 0 ? engine::Clamp01(engine::Dot(p - a, ab) / length2) : 0;
  return engine::Distance(p, a + ab * t);
}

void EachObject(engine::SceneObject& o, const std::function<void(engine::SceneObject&)>& f) {
  f(o);
  for (std::size_t i = 0; i < o.ChildCount(); ++i) EachObject(o.Child(i), f);
}

}  // namespace

void RouteGuide::Describe(engine::TypeBuilder<RouteGuide>& t) {
  t.Field("mission", &RouteGuide::mission)
      .Field("levelNumber", &RouteGuide::levelNumber)
      .Field("map", &RouteGuide::map)
      .Field("routeLine", &RouteGuide::routeLine)
      .Field("stationMark", &RouteGuide::stationMark)
      .Field("finishMark", &RouteGuide::finishMark)
      .Field("arrow", &RouteGuide::arrow)
      .Field("arrowGlyph", &RouteGuide::arrowGlyph)
      .Field("showDistance", &RouteGuide::showDistance)
      .Field("arrowHeight", &RouteGuide::arrowHeight);
}

std::vector<RouteGuide::Junction> RouteGuide::FindJunctions(const std::vector<Vec3>& route,
                                                            const std::vector<std::vector<Vec3>>& roads) {
  std::vector<Junction> found;
  std::vector<float> along(route.size(), 0);
  for (std::size_t i = 1; i < route.size(); ++i)
    along[i] = along[i - 1] + engine::Distance(Flat(route[i]), Flat(route[i - 1]));
  auto heading = [&](std::size_t from) { return engine::Normalized(Flat(route[from + 1] - route[from])); };

  // Turns: runs of bends close together whose heading changes add up to a turn.
  std::size_t i = 1;
  while (i + 1 < route.size()) {
    const float bend = SignedAngle(heading(i - 1), heading(i));
    if (std::fabs(bend) < kBendAngle) {
      ++i;
      continue;
    }
    const std::size_t first = i;
    float total = bend;
    std::size_t last = i;
    while (last + 2 < route.size() && along[last + 1] - along[last] < kBendSpan) {
      const float next = SignedAngle(heading(last), heading(last + 1));
      if (std::fabs(next) < kBendAngle) break;
      total += next;
      ++last;
    }
    if (std::fabs(total) >= kTurnAngle) {
      const std::size_t middle = (first + last) / 2;
      found.push_back({route[middle], heading(first - 1), total > 0 ? Turn::Right : Turn::Left, along[middle]});
    }
    i = last + 1;
  }

  // Straight on: another road crossed at a wide angle, away from every turn.
  for (std::size_t k = 0; k + 1 < route.size(); ++k) {
    const Vec3 a = Flat(route[k]), b = Flat(route[k + 1]);
    const Vec3 dir = engine::Normalized(b - a);
    for (const auto& road : roads)
      for (std::size_t r = 0; r + 1 < road.size(); ++r) {
        const Vec3 c = Flat(road[r]), d = Flat(road[r + 1]);
        float t = 0;
        if (!Crossing(a, b, c, d, t)) continue;
        const Vec3 roadDir = engine::Normalized(d - c);
        if (std::fabs(dir.x * roadDir.z - dir.z * roadDir.x) < kCrossingSine) continue;
        const Vec3 at = a + (b - a) * t;
        const bool near = std::any_of(found.begin(), found.end(), [&](const Junction& j) {
          return engine::Distance(Flat(j.position), at) < kJunctionSpacing;
        });
        if (!near)
          found.push_back({Vec3{at.x, route[k].y, at.z}, dir, Turn::Straight, along[k] + engine::Distance(a, at)});
      }
  }
  std::sort(found.begin(), found.end(), [](const Junction& x, const Junction& y) { return x.along < y.along; });
  return found;
}

void RouteGuide::Start() {
  // In the top bar, so it hides with the bar while passengers board.
  if (levelNumber) levelNumber->text = std::to_string(Shared(*this).MainMenu.LevelNumber + 1);
  Build();
}

void RouteGuide::Build() {
  if (!mission) return;
  const int level = Shared(*this).MainMenu.LevelNumber;
  if (level < 0 || static_cast<std::size_t>(level) >= mission->levels.size() || !mission->levels[level]) return;
  engine::SceneObject& group = *mission->levels[static_cast<std::size_t>(level)];
  engine::SceneObject* route = group.FindChild("Route");
  if (!route || route->ChildCount() < 2) return;
  for (std::size_t i = 0; i < route->ChildCount(); ++i) route_.push_back(route->Child(i).GetTransform().Position());
  cumulative_.assign(route_.size(), 0);
  for (std::size_t i = 1; i < route_.size(); ++i)
    cumulative_[i] = cumulative_[i - 1] + engine::Distance(Flat(route_[i]), Flat(route_[i - 1]));

  // The level's stations in the order the route reaches them, and its finish (else the route's end).
  auto nearestPoint = [&](Vec3 p) {
    std::size_t best = 0;
    for (std::size_t i = 1; i < route_.size(); ++i)
      if (engine::Distance(Flat(route_[i]), Flat(p)) < engine::Distance(Flat(route_[best]), Flat(p))) best = i;
    return best;
  };
  EachObject(group, [&](engine::SceneObject& o) {
    if (o.Get<Pickup>()) stations_.push_back(&o);
    if (!finish_ && (o.CompareTag("complete") || o.CompareTag("drop"))) finish_ = &o;
  });
  std::stable_sort(stations_.begin(), stations_.end(), [&](engine::SceneObject* a, engine::SceneObject* b) {
    return nearestPoint(a->GetTransform().Position()) < nearestPoint(b->GetTransform().Position());
  });
  finishPoint_ = finish_ ? finish_->GetTransform().Position() : route_.back();
  last_ = nearestPoint(finishPoint_);

  // The other roads of the map, for the junctions the route goes straight over.
  std::vector<std::vector<Vec3>> roads;
  engine::Scene& scene = Object().GetScene();
  for (std::size_t r = 0; r < scene.RootCount(); ++r)
    EachObject(scene.Root(r), [&](engine::SceneObject& o) {
      for (packages::MapRoad* road : o.GetAll<packages::MapRoad>()) {
        if (road == routeLine || road == stationMark || road == finishMark) continue;
        std::vector<Vec3> points;
        for (std::size_t i = 0; i < road->points.size(); ++i) points.push_back(road->WorldPoint(i));
        roads.push_back(std::move(points));
      }
    });
  junctions_ = FindJunctions(route_, roads);

  // The line is drawn in world places, from the bus on.
  if (routeLine) {
    routeLine->Object().GetTransform().SetPosition({0, 0, 0});
    routeLine->Object().GetTransform().SetRotation({});
    routeLine->points.reserve(route_.size() + 2);
  }
  for (packages::MapRoad* mark : {stationMark, finishMark})
    if (mark) mark->points = {Vec3{0, 0, -0.05f}, Vec3{0, 0, 0.05f}};
  if (arrow) arrow->SetActive(false);
  built_ = true;
}

void RouteGuide::Advance(Vec3 bus) {
  while (next_ < route_.size()) {
    const Vec3 target = Flat(route_[next_]);
    if (engine::Distance(Flat(bus), target) < kPassed) {
      ++next_;
      continue;
    }
    // Past the point along its segment (the first point: along the first segment) counts too.
    const Vec3 along = next_ == 0 ? Flat(route_[1]) - target : target - Flat(route_[next_ - 1]);
    const Vec3 offset = Flat(bus) - target;
    const Vec3 dir = engine::Normalized(along);
    const float ahead = engine::Dot(offset, dir);
    const bool past = ahead > 0 && engine::Length(offset - dir * ahead) <= kOffRoute;
    // A corner cut wide: the bus is already nearer the leg after the point than the one before.
    const bool onNextLeg = next_ > 0 && next_ + 1 < route_.size() &&
                           SegmentDistance(Flat(bus), target, Flat(route_[next_ + 1])) <
                               SegmentDistance(Flat(bus), Flat(route_[next_ - 1]), target);
    if (!past && !onNextLeg) break;
    ++next_;
  }
}

float RouteGuide::Along(Vec3 bus) const {
  if (next_ == 0) return -engine::Distance(Flat(bus), Flat(route_[0]));
  if (next_ >= route_.size()) return cumulative_.back();
  const Vec3 a = Flat(route_[next_ - 1]), b = Flat(route_[next_]);
  const float length = engine::Distance(a, b);
  const float t = length > 0 ? engine::Clamp01(engine::Dot(Flat(bus) - a, b - a) / (length * length)) : 0;
  return cumulative_[next_ - 1] + t * length;
}

// A mark on the map, held just inside its edge while the place is off the map, so the player
// sees which way it lies.
void RouteGuide::Mark(packages::MapRoad* mark, engine::SceneObject* target, Vec3 where) {
  if (!mark) return;
  const bool wanted = target == nullptr || target->ActiveSelf();
  if (mark->Enabled() != wanted) mark->SetEnabled(wanted);
  if (!wanted) return;
  if (map) {
    const engine::Vec2 at = map->ToMap(where);
    const float du = at.x - 0.5f, dv = at.y - 0.5f;
    const float reach = std::max(std::fabs(du), std::fabs(dv));
    const float inside = 0.5f - kMapMargin;
    if (reach > inside) {
      const engine::Transform& view = map->GetTransform();
      const Vec3 right = engine::Normalized(Flat(view.Right())), up = engine::Normalized(Flat(view.Up()));
      const Vec3 centre = Flat(view.Position());
      const float k = inside / reach * 2.0f * map->size;
      where = centre + right * (du * k) + up * (dv * k);
    }
  }
  mark->Object().GetTransform().SetPosition(where);
}

void RouteGuide::ShowArrow(Vec3 bus) {
  if (!arrow) return;
  const bool over =
      mission && ((mission->CB && mission->CB->ResultShown()) || (mission->CB2 && mission->CB2->ResultShown()));
  const float along = Along(bus);
  const Junction* ahead = nullptr;
  if (!over)
    for (const Junction& j : junctions_)
      if (j.along > along) {
        if (j.along - along <= showDistance) ahead = &j;
        break;
      }
  if (arrow->ActiveSelf() != (ahead != nullptr)) arrow->SetActive(ahead != nullptr);
  if (!ahead) return;
  // It floats gently over the junction, facing the bus coming in.
  const float bob = 0.4f * std::sin(static_cast<float>(GetTime().unscaledTime) * 3.0f);
  arrow->GetTransform().SetPosition(ahead->position + Vec3{0, arrowHeight + bob, 0});
  const float yaw = std::atan2(ahead->heading.x, ahead->heading.z) * engine::kRadToDeg;
  arrow->GetTransform().SetRotation(engine::Quat::Euler(0, yaw, 0));
  if (arrowGlyph) {
    const float roll = ahead->turn == Turn::Left ? 90.0f : ahead->turn == Turn::Right ? -90.0f : 0.0f;
    arrowGlyph->GetTransform().SetLocalEulerAngles({0, 0, roll});
  }
}

void RouteGuide::Update() {
  if (!built_ || !mission) return;
  const Vec3 bus = mission->Object().GetTransform().Position();
  Advance(bus);
  if (routeLine) {
    std::vector<Vec3>& line = routeLine->points;
    line.clear();
    line.push_back(Flat(bus));
    for (std::size_t i = next_; i <= last_ && i < route_.size(); ++i) line.push_back(Flat(route_[i]));
    line.push_back(Flat(finishPoint_));
  }
  engine::SceneObject* station = nullptr;
  for (engine::SceneObject* s : stations_)
    if (s->ActiveSelf()) {
      station = s;
      break;
    }
  if (station)
    Mark(stationMark, station, station->GetTransform().Position());
  else if (stationMark && stationMark->Enabled())
    stationMark->SetEnabled(false);
  Mark(finishMark, nullptr, finishPoint_);
  ShowArrow(bus);
}

}  // namespace game
