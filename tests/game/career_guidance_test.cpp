// Guidance from a level's route: where its junctions are and which way each goes, the marks and
// the arrow as the bus drives, and the dashboard's passengers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/SceneObject.h"
#include "engine/ui/Widgets.h"
#include "game/career/Dashboard.h"
#include "game/career/Pickup.h"
#include "game/career/PlayerScript.h"
#include "game/career/RouteGuide.h"
#include "game/state/Shared.h"
#include "packages/minimap/MapRoad.h"
#include "packages/minimap/MiniMap.h"
#include "tests/support/Harness.h"

namespace game {
namespace {

using engine::Vec3;
using testing_support::Harness;
using Turn = RouteGuide::Turn;

// Checks the kind of each junction and its order along the route. Routes run 3 m to the side of a
// road's centre line, as a bus in its lane does, so a turn onto a street can end beside that
// street's line without crossing it.
TEST(RouteGuideJunctions, TurnsAndStraightCrossingsComeFromTheRouteAndTheMapsRoads) {
  // The bus heads +z; +x is on its right.
  const std::vector<std::vector<Vec3>> crossStreet = {{{-100, 0, 100}, {100, 0, 100}}};
  struct Case {
    std::string name;
    std::vector<Vec3> route;
    std::vector<std::vector<Vec3>> roads;
    std::vector<Turn> turns;
  };
  // The three-point turn bends by about 23, 46 and 21 degrees, which must add up to one right turn
  // and not three junctions. The wobble bends by about one degree and must give none.
  const std::vector<Case> cases = {
      {"straight over a crossing street", {{3, 0, 0}, {3, 0, 50}, {3, 0, 200}}, crossStreet, {Turn::Straight}},
      {"a right turn in three points",
       {{3, 0, 0}, {3, 0, 90}, {6, 0, 97}, {14, 0, 100}, {80, 0, 100}},
       {},
       {Turn::Right}},
      {"a left turn at a corner", {{3, 0, 0}, {3, 0, 100}, {-80, 0, 100}}, {}, {Turn::Left}},
      {"the turn onto the street is no crossing of it",
       {{3, 0, 0}, {3, 0, 97}, {80, 0, 97}},
       crossStreet,
       {Turn::Right}},
      {"a lane's wobble is nothing", {{3, 0, 0}, {3.5f, 0, 50}, {3, 0, 100}}, {}, {}},
      {"a road alongside is no junction", {{3, 0, 0}, {3, 0, 200}}, {{{0, 0, -50}, {0, 0, 250}}}, {}},
      {"turn, then straight over, in route order",
       {{3, 0, 0}, {3, 0, 97}, {80, 0, 97}, {200, 0, 97}},
       {{{150, 0, 0}, {150, 0, 200}}},
       {Turn::Right, Turn::Straight}},
  };
  for (const Case& c : cases) {
    const auto found = RouteGuide::FindJunctions(c.route, c.roads);
    std::vector<Turn> turns;
    for (const auto& j : found) turns.push_back(j.turn);
    EXPECT_EQ(turns, c.turns) << c.name;
    // Distances along the route must strictly increase, so one junction reported twice at the same
    // spot fails here too.
    for (std::size_t i = 1; i < found.size(); ++i) EXPECT_LT(found[i - 1].along, found[i].along) << c.name;
  }
}

// A level with a route up +z, a station on it and a finish at its end; the bus on the route.
class Guide : public ::testing::Test {
protected:
  // No frame runs in this constructor, so the guide's fields and the level number are in place
  // before At steps the first one. The route bends once, at (3, 0, 100); the point at x = 80 lies
  // on the straight after it and must not count as a junction. The finish at x = 180 comes before
  // the route's last point at x = 200.
  Guide() {
    bus = &h.Make("Bus");
    mission = &bus->Add<PlayerScript>();
    engine::SceneObject& level = h.Make("Levels/Level0");
    mission->levels = {&level};
    const Vec3 points[] = {{3, 0, 0}, {3, 0, 100}, {80, 0, 100}, {200, 0, 100}};
    for (int i = 0; i < 4; ++i)
      h.Make("Levels/Level0/Route/P" + std::to_string(i)).GetTransform().SetPosition(points[i]);
    station = &h.Make("Levels/Level0/Station");
    station->GetTransform().SetPosition({3, 0, 40});
    station->Add<Pickup>();
    engine::SceneObject& finish = h.Make("Levels/Level0/Finish");
    finish.SetTag("complete");
    finish.GetTransform().SetPosition({180, 0, 100});
    mapObject = &h.Make("MapCamera");
    map = &mapObject->Add<packages::MiniMap>();
    map->target = bus;
    map->size = 80;
    guide = &h.Add<RouteGuide>("Guide");
    guide->mission = mission;
    guide->map = map;
    guide->routeLine = &h.Add<packages::MapRoad>("Guide/Route");
    guide->stationMark = &h.Add<packages::MapRoad>("Guide/Station");
    guide->finishMark = &h.Add<packages::MapRoad>("Guide/Finish");
    guide->arrow = &h.Make("Guide/Arrow");
    guide->arrowGlyph = &h.Make("Guide/Arrow/Glyph");
    Shared(h.Rt()).MainMenu.LevelNumber = 0;
  }
  // Moves the bus straight to the spot and runs one frame, so the marks, line and arrow checked
  // afterwards belong to that position.
  void At(Vec3 p) {
    bus->GetTransform().SetPosition(p);
    h.Frame();
  }

  Harness h;
  engine::SceneObject* bus = nullptr;
  engine::SceneObject* station = nullptr;
  engine::SceneObject* mapObject = nullptr;
  PlayerScript* mission = nullptr;
  packages::MiniMap* map = nullptr;
  RouteGuide* guide = nullptr;
};

TEST_F(Guide, MarksTheNextStationAndTheFinishAndShowsTheArrowNearTheTurn) {
  At({3, 0, 0});
  ASSERT_EQ(guide->Junctions().size(), 1u);
  EXPECT_EQ(guide->Junctions()[0].turn, Turn::Right);
  EXPECT_FALSE(guide->arrow->ActiveSelf()) << "100 m from the turn";
  EXPECT_TRUE(guide->stationMark->Enabled());
  EXPECT_NEAR(guide->stationMark->Object().GetTransform().Position().z, 40, 0.01f);
  // The finish lies off the map: its mark waits at the map's edge in its direction.
  const engine::Vec2 onMap = map->ToMap(guide->finishMark->Object().GetTransform().Position());
  // The finish is 177 m across and 100 m ahead while the map's size is 80. The larger of the two
  // coordinates is the one that meets the edge, and 0.94 leaves the mark just inside it.
  EXPECT_NEAR(std::max(onMap.x, onMap.y), 0.94f, 0.02f);
  ASSERT_GE(guide->routeLine->points.size(), 3u);
  EXPECT_NEAR(guide->routeLine->points.back().x, 180, 0.01f) << "the line ends at the finish";

  station->SetActive(false);  // the passengers boarded
  // The bus is now 50 m before the turn, near enough for the arrow, which was still hidden at 100
  // m.
  At({3, 0, 50});
  EXPECT_FALSE(guide->stationMark->Enabled()) << "no station is left to serve";
  EXPECT_TRUE(guide->arrow->ActiveSelf());
  EXPECT_NEAR(guide->arrow->GetTransform().Position().y, guide->arrowHeight, 0.5f);
  // 270 degrees about z is a quarter turn clockwise, which takes a glyph pointing up to one
  // pointing right.
  EXPECT_NEAR(guide->arrowGlyph->GetTransform().LocalEulerAngles().z, 270, 0.5f) << "turned to point right";

  // The bus is 47 m beyond the corner at x = 3. That corner must drop out of the line, so the
  // point after the bus is the route's next one, at x = 80.
  At({50, 0, 100});
  EXPECT_FALSE(guide->arrow->ActiveSelf()) << "past the turn";
  EXPECT_NEAR(guide->routeLine->points.front().x, 50, 0.01f) << "the line starts at the bus";
  EXPECT_NEAR(guide->routeLine->points[1].x, 80, 0.01f) << "and leaves out what lies behind it";
}

// The shared count starts again from 0 at each station, so the dashboard has to add up its rises
// and ignore its drops. Here the leftover 4 is not counted, then 3 and 2 board, which makes 5.
TEST(Dashboard, CountsEveryPassengerWhoBoardsAtAnyStationOfTheLevel) {
  Harness h;
  auto& dash = h.Add<Dashboard>("Dash");
  dash.passengersText = &h.Add<engine::TextLabel>("Dash/Passengers");
  dash.speedText = &h.Add<engine::TextLabel>("Dash/Speed");
  PickupStatics& counts = Shared(h.Rt()).Pickup;
  counts.num = 4;  // left over from the level before
  h.Frame();
  counts.num = 0;  // a station starts
  h.Frame();
  EXPECT_EQ(dash.passengersText->text, "0");
  counts.num = 3;
  h.Frame();
  counts.num = 0;  // a later station starts
  // This frame lets the dashboard see the 0 between the stations. Without it the count would
  // appear to fall from 3 to 2, and the two new passengers would be missed.
  h.Frame();
  counts.num = 2;
  h.Frame();
  EXPECT_EQ(dash.passengersText->text, "5");
  EXPECT_EQ(dash.speedText->text, "0") << "no bus, standing still";
}

}  // namespace
}  // namespace game
