// Screenshots of fixture scenes (and of the game's own scenes once they exist) taken by the real
// executable in a window on a virtual display, checked for known colours at known places.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/GameRuntime.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Scenes.h"
#include "engine/render/Image.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiSystem.h"

namespace fs = std::filesystem;

namespace {

std::string Source() {
  const char* s = std::getenv("BUSLINE_SOURCE_DIR");
  return s ? s : ".";
}

std::string Quote(const std::string& s) {
  std::string out = "'";
  for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

struct Shot {
  engine::Texture image;
  std::string output;  // what the game printed
  int exitCode = -1;

  // The pixel at (x, y) counted from the top left, as 0..255 channels.
  std::array<int, 3> At(int x, int y) const {
    const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width) + x) * 4;
    return {image.pixels[i], image.pixels[i + 1], image.pixels[i + 2]};
  }
};

class Screenshots : public ::testing::Test {
protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("busline-shots-" + std::to_string(getpid()));
    fs::create_directories(dir_);
  }
  void TearDown() override {
    if (!HasFailure()) fs::remove_all(dir_);
  }

  // Runs the game with these arguments plus --screenshot; the picture is kept when a test fails.
  Shot Take(const std::string& name, const std::string& args) {
    const char* bin = std::getenv("BUSLINE");
    Shot shot;
    if (!bin) {
      ADD_FAILURE() << "BUSLINE is not set";
      return shot;
    }
    const fs::path png = dir_ / (name + ".png");
    const fs::path log = dir_ / (name + ".log");
    // The leak checker cannot follow the software rasteriser's threads at exit; the game's own
    // code has its leak checks in the headless suites.
    const std::string command = "cd " + Quote(Source()) + " && ASAN_OPTIONS=\"${ASAN_OPTIONS:-}:detect_leaks=0\" " +
                                Quote(bin) + " --prefs " + Quote((dir_ / (name + ".db")).string()) + " " + args +
                                " --screenshot " + Quote(png.string()) + " > " + Quote(log.string()) + " 2>&1";
    const int status = std::system(command.c_str());
    shot.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream in(log);
    shot.output.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    std::ifstream file(png, std::ios::binary);
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    const std::string why = engine::DecodeImage(bytes, shot.image);
    EXPECT_EQ(shot.exitCode, 0) << shot.output;
    EXPECT_EQ(why, "") << "no usable screenshot " << png << "\n" << shot.output;
    return shot;
  }

  fs::path dir_;
};

// Within `tolerance` of a colour on every channel.
::testing::AssertionResult Near(std::array<int, 3> got, std::array<int, 3> want, int tolerance = 10) {
  for (int i = 0; i < 3; ++i)
    if (std::abs(got[i] - want[i]) > tolerance)
      return ::testing::AssertionFailure()
             << "found (" << got[0] << ", " << got[1] << ", " << got[2] << "), expected about (" << want[0] << ", "
             << want[1] << ", " << want[2] << ")";
  return ::testing::AssertionSuccess();
}

int Brightness(std::array<int, 3> c) { return c[0] + c[1] + c[2]; }

const std::string kFixtures = "tests/window/scenes/";

// The red box ahead of the camera, the blue background, the green image anchored 20 units in
// from the bottom left (200 x 100 units of a 1280 x 720 reference, matched half by width and half
// by height) and the white title: at several window sizes and render scales.
TEST_F(Screenshots, FixtureSceneAndAnchoredImageAtSeveralSizes) {
  struct Case {
    int width, height;
    const char* extra;
  };
  for (const Case& c : {Case{1280, 720, ""}, Case{800, 600, ""}, Case{1280, 720, "--scale 0.5 --quality low"}}) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + " " + c.extra);
    const Shot shot = Take("red_box_" + std::to_string(c.width),
                           "--load " + kFixtures + "red_box.scene.json --after 0.1 --width " + std::to_string(c.width) +
                               " --height " + std::to_string(c.height) + " " + c.extra);
    ASSERT_EQ(shot.image.width, c.width);
    ASSERT_EQ(shot.image.height, c.height);
    const int w = c.width, h = c.height;
    EXPECT_TRUE(Near(shot.At(w / 2, h / 2), {255, 0, 0})) << "the box in the middle";
    EXPECT_TRUE(Near(shot.At(w / 2 + h / 3, h / 2), {0, 0, 255})) << "the background beside it";
    const double scale = std::sqrt(w / 1280.0 * h / 720.0);
    const int imageX = static_cast<int>((20 + 100) * scale), imageY = h - 1 - static_cast<int>((20 + 50) * scale);
    EXPECT_TRUE(Near(shot.At(imageX, imageY), {0, 255, 0})) << "the image's centre";
    EXPECT_TRUE(Near(shot.At(static_cast<int>(10 * scale), h - 1 - static_cast<int>(10 * scale)), {0, 0, 255}))
        << "outside the image, nearer the corner";
    int white = 0;
    for (int x = w / 3; x < 2 * w / 3; ++x)
      for (int y = 0; y < static_cast<int>(80 * scale); ++y)
        if (Brightness(shot.At(x, y)) > 600) ++white;
    EXPECT_GT(white, 200) << "the title's letters";
  }
}

// A model file is drawn in the window, not only the built-in shapes.
TEST_F(Screenshots, AModelIsDrawn) {
  const Shot shot = Take("model", "--load " + kFixtures + "model.scene.json --after 0.1");
  ASSERT_EQ(shot.image.width, 1280);
  int red = 0;
  for (int y = 200; y < 520; ++y)
    for (int x = 340; x < 940; ++x) {
      const auto p = shot.At(x, y);
      if (p[0] > 150 && p[2] < 100) ++red;
    }
  EXPECT_GT(red, 20000) << "the car's red body\n" << shot.output;
}

// The far box and the ground beyond the fog's end take the fog's orange; the sky does not.
TEST_F(Screenshots, LinearFogHidesTheDistance) {
  const Shot shot = Take("fog", "--load " + kFixtures + "fog.scene.json --after 0.1");
  ASSERT_EQ(shot.image.width, 1280);
  EXPECT_TRUE(Near(shot.At(640, 230), {255, 128, 0}, 6)) << "the far box";
  EXPECT_TRUE(Near(shot.At(100, 300), {255, 128, 0}, 6)) << "the far ground";
  const auto sky = shot.At(640, 20);
  EXPECT_GT(sky[2], sky[0]) << "the sky is blue, not fogged";
  EXPECT_GT(shot.At(640, 710)[2], 50) << "the near ground keeps some of its grey";
}

// A box on the ground casts the sun's shadow behind it, at medium quality; low quality has none.
TEST_F(Screenshots, SunShadowsFollowTheQuality) {
  struct Case {
    const char* quality;
    bool shadow;
  };
  for (const Case& c : {Case{"medium", true}, Case{"high", true}, Case{"low", false}}) {
    SCOPED_TRACE(c.quality);
    const Shot shot = Take(std::string("shadow_") + c.quality,
                           "--load " + kFixtures + "shadow.scene.json --after 0.1 --quality " + c.quality);
    ASSERT_EQ(shot.image.width, 1280);
    const int shadowed = Brightness(shot.At(640, 300)), lit = Brightness(shot.At(200, 300));
    if (c.shadow)
      EXPECT_LT(shadowed, lit - 90) << "the ground behind the box is in its shadow";
    else
      EXPECT_NEAR(shadowed, lit, 12) << "no shadows at low quality";
  }
}

// A scenario's steps run first; the video it leaves showing is drawn as a full-screen card
// with its label.
TEST_F(Screenshots, ShownVideoIsAFullScreenCard) {
  const Shot shot = Take("ad_video", "--scenario tests/window/ad_video.scenario.json --after 0.2");
  ASSERT_EQ(shot.image.width, 1280);
  EXPECT_TRUE(Near(shot.At(200, 600), {20, 23, 31}, 8)) << "the card covers the scene";
  int white = 0;
  for (int x = 400; x < 880; ++x)
    for (int y = 300; y < 430; ++y)
      if (Brightness(shot.At(x, y)) > 600) ++white;
  EXPECT_GT(white, 300) << "its label";
}

// While another run holds the store, this one plays in memory and its window says so: the
// notice's dark red strip below the menu's top bar.
TEST_F(Screenshots, AStoreThatCannotBeUsedShowsThatProgressIsNotBeingSaved) {
  const char* bin = std::getenv("BUSLINE");
  ASSERT_NE(bin, nullptr);
  const std::string store = (dir_ / "notice.db").string();
  const pid_t holder = fork();
  ASSERT_GE(holder, 0);
  if (holder == 0) {
    std::freopen("/dev/null", "w", stdout);
    execl(bin, bin, "--headless", "--prefs", store.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  for (int i = 0; i < 200 && !fs::exists(store + "-wal"); ++i) usleep(50000);  // it holds the store now
  const Shot shot = Take("notice", "--after 0.2");
  kill(holder, SIGTERM);
  waitpid(holder, nullptr, 0);
  ASSERT_EQ(shot.image.width, 1280);
  EXPECT_NE(shot.output.find("progress of this run is kept in memory only"), std::string::npos) << shot.output;
  for (const int x : {440, 840}) {
    const auto p = shot.At(x, 160);
    EXPECT_TRUE(p[0] > 80 && p[1] < 60 && p[2] < 60)
        << "the notice's strip at x " << x << ": " << p[0] << ", " << p[1] << ", " << p[2];
  }
}

// The game's own scenes, once they exist: something is drawn (many colours, not one flat fill).
TEST_F(Screenshots, GameScenesDrawSomething) {
  int shown = 0;
  for (const char* scene : {"MainMenu", "city", "parking"}) {
    if (!fs::exists(fs::path(Source()) / "content/scenes" / (std::string(scene) + ".scene.json"))) continue;
    SCOPED_TRACE(scene);
    ++shown;
    const Shot shot = Take(scene, std::string("--load ") + scene + " --after 1");
    ASSERT_EQ(shot.image.width, 1280);
    std::vector<bool> seen(4096);
    int distinct = 0;
    for (int y = 0; y < shot.image.height; y += 7)
      for (int x = 0; x < shot.image.width; x += 7) {
        const auto p = shot.At(x, y);
        const int key = (p[0] >> 4) << 8 | (p[1] >> 4) << 4 | (p[2] >> 4);
        if (!seen[static_cast<std::size_t>(key)]) ++distinct, seen[static_cast<std::size_t>(key)] = true;
      }
    EXPECT_GT(distinct, 20) << "a blank or flat screen";
  }
  if (shown == 0) GTEST_SKIP() << "the game's scenes are not written yet";
}

// The game's own screens at medium quality, each with colours that only a correct frame has at
// those places: the interface's generated pictures, the minimap's camera in its frame, and the
// 3D scene's mode dressing (mode 0's green lawns, mode 1's sand under its orange fog).
TEST_F(Screenshots, GameScreensShowTheirColoursInTheirPlaces) {
  struct Spot {
    int x, y;
    std::array<int, 3> colour;
    int tolerance;
    const char* what;
  };
  struct Case {
    const char* name;
    const char* args;
    std::vector<Spot> spots;
  };
  const std::vector<Case> cases = {
      {"mainmenu",
       "--scenario tests/window/mainmenu_return.scenario.json",
       {{560, 630, {91, 184, 96}, 16, "the green Play button"},
        {130, 180, {239, 150, 38}, 16, "the orange Garage button"},
        {600, 90, {46, 72, 106}, 16, "the top bar"}}},
      {"garage",
       "--scenario tests/window/garage.scenario.json",
       {{560, 660, {46, 136, 214}, 16, "the blue Select button"},
        {1200, 690, {228, 131, 7}, 16, "the orange reward button"},
        {530, 110, {9, 16, 30}, 16, "the garage's title bar"}}},
      {"career",
       "--load city",
       {{700, 75, {47, 63, 68}, 16, "the HUD's top bar"},
        {1100, 200, {40, 60, 40}, 16, "the minimap's ground"},
        {1150, 230, {89, 89, 97}, 16, "a road on the minimap"},
        {1000, 400, {120, 209, 71}, 30, "mode 0's lawn beside the road"}}},
      {"career_mode1",
       "--scenario tests/window/career_dusk.scenario.json",
       {{700, 75, {47, 63, 68}, 16, "the HUD's top bar"},
        {1000, 400, {255, 247, 201}, 30, "mode 1's sand beside the road"},
        {1000, 200, {208, 185, 160}, 30, "the orange fog at the far edge of the view"}}},
      {"avatars",
       "--scenario tests/window/avatars.scenario.json",
       {{510, 636, {114, 136, 146}, 24, "the camera on From Gallery, not a blank white square"},
        {640, 195, {255, 255, 255}, 40, "the avatar chooser's title"}}},
      {"parking",
       "--load parking",
       {{300, 90, {11, 16, 24}, 16, "the parking HUD's bar"},
        {640, 20, {140, 190, 235}, 20, "the sky above the bar"},
        {900, 350, {84, 89, 95}, 20, "the asphalt of the lot"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Shot shot = Take(c.name, std::string(c.args) + " --after 1 --quality medium");
    ASSERT_EQ(shot.image.width, 1280);
    ASSERT_EQ(shot.image.height, 720);
    for (const Spot& spot : c.spots)
      EXPECT_TRUE(Near(shot.At(spot.x, spot.y), spot.colour, spot.tolerance))
          << spot.what << " at (" << spot.x << ", " << spot.y << ")";
  }
}

// The main menu and a career level at the narrowest and the widest shapes a player brings, 4:3
// and 21:9: the PLAY button and the pause button where their anchors put them (the canvases keep
// their 1280 x 670 reference whole below the banners' 50 pixels, so one unit is
// min(w / 1280, (h - 50) / 670) pixels).
TEST_F(Screenshots, ButtonsKeepTheirPlacesFrom4To3To21To9) {
  // A place in units from the middle of the canvas, or from its left or top edge where the
  // widget is anchored to it.
  struct Spot {
    float x, y;  // right and down
    bool fromLeftEdge, fromTopEdge;
    std::array<int, 3> colour;
    const char* what;
  };
  struct Case {
    const char* name;
    const char* args;
    std::vector<Spot> spots;
  };
  const std::vector<Case> cases = {
      {"mainmenu",
       "--scenario tests/window/mainmenu_return.scenario.json",
       {{-80, 245, false, false, {91, 184, 96}, "the green PLAY button"},
        {30, -205, true, false, {239, 150, 38}, "the orange Garage button at the left edge"}}},
      {"career",
       "--load city",
       {{42, 42, true, true, {255, 255, 255}, "the pause button's left bar"},
        {50, 42, true, true, {29, 36, 48}, "the top bar between the pause button's bars"}}},
  };
  for (const auto& [width, height] : {std::pair{1024, 768}, std::pair{2560, 1080}}) {
    constexpr float kBand = 50;
    const float unit = std::min(static_cast<float>(width) / 1280, (static_cast<float>(height) - kBand) / 670);
    for (const Case& c : cases) {
      const std::string size = std::to_string(width) + "x" + std::to_string(height);
      SCOPED_TRACE(std::string(c.name) + " at " + size);
      const Shot shot =
          Take(std::string(c.name) + "_" + size, std::string(c.args) + " --after 1 --quality medium --width " +
                                                     std::to_string(width) + " --height " + std::to_string(height));
      ASSERT_EQ(shot.image.width, width);
      ASSERT_EQ(shot.image.height, height);
      for (const Spot& spot : c.spots) {
        const float x = spot.fromLeftEdge ? spot.x * unit : static_cast<float>(width) / 2 + spot.x * unit;
        const float y =
            kBand + (spot.fromTopEdge ? spot.y * unit : (static_cast<float>(height) - kBand) / 2 + spot.y * unit);
        EXPECT_TRUE(Near(shot.At(static_cast<int>(x), static_cast<int>(y)), spot.colour, 16))
            << spot.what << " at (" << static_cast<int>(x) << ", " << static_cast<int>(y) << ")";
      }
    }
  }
}

// A phone's banners are 320 x 50 density-independent pixels whatever the screen's height, in the
// corners, and the HUD's top bar starts below the top ones: on a phone of 844 x 390 points at one
// pixel a point and at two, and on a 4:3 window.
TEST_F(Screenshots, BannersKeepAPhonesSizeAndTheTopBarStaysBelowThem) {
  struct Case {
    int width, height;
    float density;
  };
  for (const Case& c : {Case{844, 390, 1}, Case{1688, 780, 2}, Case{1024, 768, 1}}) {
    const std::string size = std::to_string(c.width) + "x" + std::to_string(c.height);
    SCOPED_TRACE(size + " at " + std::to_string(c.density));
    const Shot shot = Take("banners_" + size,
                           "--scenario tests/window/career_pause.scenario.json --after 0.1 "
                           "--quality low --width " +
                               std::to_string(c.width) + " --height " + std::to_string(c.height) + " --density " +
                               std::to_string(c.density));
    ASSERT_EQ(shot.image.width, c.width);
    const int bw = static_cast<int>(320 * c.density), bh = static_cast<int>(50 * c.density);
    const std::array<int, 3> card{237, 237, 225};
    for (const auto& [x, y] : {std::pair{4, 4},
                               {bw - 6, bh - 6},
                               {c.width - bw + 6, 4},
                               {c.width - 6, bh - 6},
                               {4, c.height - bh + 6},
                               {c.width - 6, c.height - 6}})
      EXPECT_TRUE(Near(shot.At(x, y), card, 24)) << "a banner's card at (" << x << ", " << y << ")";
    EXPECT_FALSE(Near(shot.At(bw + 8, bh / 2), card, 24)) << "beside the top-left banner";
    EXPECT_FALSE(Near(shot.At(8, bh + 8), card, 24)) << "below the top-left banner: the top bar";
    // The top bar's dark band right under the banners, across the screen.
    for (const int x : {c.width / 2, bw / 2}) {
      const auto p = shot.At(x, bh + static_cast<int>(4 * c.density));
      EXPECT_LT(Brightness(p), 200) << "the dimmed top bar at (" << x << ", " << bh + 4 << ")";
    }
  }
}

// Where the career HUD lays an object out on a screen of that size, in picture rows from the top.
engine::Rect HudRect(const std::string& path, int width, int height) {
  app::GameOptions o = app::QuietOptions(Source() + "/content");
  auto run = app::MakeGameRuntime(o);
  run->GetScenes().LoadNow("city");
  engine::UiSystem::Of(*run).SetScreenSize(width, height);
  const engine::SceneObject* object = run->Find(path);
  if (!object) {
    ADD_FAILURE() << "no " << path << " in the city scene";
    return {};
  }
  const engine::Rect r = engine::ScreenRectOf(*object);
  return {r.x, static_cast<float>(height) - r.y - r.height, r.width, r.height};
}

// Both side mirrors, wherever the HUD lays them out at each screen shape, show the street behind
// the bus: grey asphalt and more than one colour, where they were once a blank grey-blue card. The
// minimap, once off its frame at 4:3 and 21:9, fills the square inside it.
TEST_F(Screenshots, SideMirrorsShowTheRoadAndTheMapFillsItsFrameAtEveryShape) {
  struct Case {
    int width, height;
  };
  for (const Case& c : {Case{1280, 720}, Case{1024, 768}, Case{2560, 1080}}) {
    const std::string size = std::to_string(c.width) + "x" + std::to_string(c.height);
    SCOPED_TRACE(size);
    const Shot shot = Take("mirrors_" + size,
                           "--scenario tests/window/career_mirrors.scenario.json --after 0.5 "
                           "--quality low --width " +
                               std::to_string(c.width) + " --height " + std::to_string(c.height));
    ASSERT_EQ(shot.image.width, c.width);
    ASSERT_EQ(shot.image.height, c.height);
    for (const char* side : {"Left", "Right"}) {
      SCOPED_TRACE(side);
      const engine::Rect glass = HudRect(std::string("HUD/Canvas/Mirrors/") + side, c.width, c.height);
      ASSERT_GT(glass.width, 20);
      const int x0 = static_cast<int>(glass.x), y0 = static_cast<int>(glass.y);
      const int x1 = static_cast<int>(glass.x + glass.width), y1 = static_cast<int>(glass.y + glass.height);
      ASSERT_TRUE(x0 >= 0 && y0 >= 0 && x1 <= c.width && y1 <= c.height) << "the mirror lies on the screen";
      const int w = x1 - x0, h = y1 - y0;
      int asphalt = 0, blank = 0, samples = 0;
      std::vector<bool> seen(4096);
      int distinct = 0;
      for (int y = y0 + h / 10; y < y1 - h / 10; y += 2)
        for (int x = x0 + w / 10; x < x1 - w / 10; x += 2) {
          const auto p = shot.At(x, y);
          ++samples;
          const bool grey = std::abs(p[0] - p[1]) < 14 && std::abs(p[1] - p[2]) < 18 && p[0] > 45 && p[0] < 150;
          if (grey) ++asphalt;
          if (Near(p, {120, 150, 180}, 8)) ++blank;
          const int key = (p[0] >> 4) << 8 | (p[1] >> 4) << 4 | (p[2] >> 4);
          if (!seen[static_cast<std::size_t>(key)]) ++distinct, seen[static_cast<std::size_t>(key)] = true;
        }
      ASSERT_GT(samples, 100);
      // The kerb-side mirror sees mostly pavement; a twentieth of road is still the street.
      EXPECT_GT(asphalt * 20, samples) << "a twentieth or more is road: " << asphalt << " of " << samples;
      EXPECT_LT(blank * 20, samples) << "the blank card of old";
      EXPECT_GT(distinct, 12) << "a view, not a flat fill";
    }
    // The map fills the square inside its frame to its corners, and no further.
    const engine::Rect view = HudRect("HUD/Canvas/Map/View", c.width, c.height);
    const engine::Rect frame = HudRect("HUD/Canvas/Map", c.width, c.height);
    ASSERT_GT(view.width, 20);
    const int in = 4;
    const int left = static_cast<int>(view.x), top = static_cast<int>(view.y);
    const int right = static_cast<int>(view.x + view.width) - 1, bottom = static_cast<int>(view.y + view.height) - 1;
    auto mapGround = [&](int x, int y) {
      const auto p = shot.At(x, y);
      return Near(p, {40, 60, 40}, 16) || Near(p, {89, 89, 97}, 16);
    };
    for (const auto& [x, y] :
         {std::pair{left + in, top + in}, {right - in, top + in}, {left + in, bottom - in}, {right - in, bottom - in}})
      EXPECT_TRUE(mapGround(x, y)) << "the map inside its frame at (" << x << ", " << y << ")";
    const int midY = top + (bottom - top) / 2, midX = left + (right - left) / 2;
    // Two pixels out: inside the frame's solid border, short of its soft outer edge.
    ASSERT_GE(view.x - frame.x, 6);
    const int margin = 2;
    for (const auto& [x, y] :
         {std::pair{left - margin, midY}, {right + margin, midY}, {midX, top - margin}, {midX, bottom + margin}})
      EXPECT_FALSE(mapGround(x, y)) << "the frame's border, not the map, at (" << x << ", " << y << ")";
  }
}
}  // namespace

// Runs itself on a virtual display: under xvfb-run when there is no display, skipped (77) when
// xvfb-run is missing.
int main(int argc, char** argv) {
  if (!std::getenv("DISPLAY") && !std::getenv("BUSLINE_UNDER_XVFB")) {
    if (std::system("command -v xvfb-run > /dev/null 2>&1") != 0) {
      std::puts("window display tests skipped: xvfb-run is not installed (Debian: apt-get install xvfb xauth)");
      return 77;
    }
    setenv("BUSLINE_UNDER_XVFB", "1", 1);
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
    std::vector<char*> args = {const_cast<char*>("xvfb-run"), const_cast<char*>("-a"), const_cast<char*>("-s"),
                               const_cast<char*>("-screen 0 2560x1440x24")};
    for (int i = 0; i < argc; ++i) args.push_back(argv[i]);
    args.push_back(nullptr);
    execvp("xvfb-run", args.data());
    std::perror("xvfb-run");
    return 1;
  }
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}

// From the follow camera the bus reads as a bus, where it was once a blank white box with a dark
// stripe: in the middle of the picture, where it stands, the dark blue of its rear window under
// glass and the red of a tail light on each side of it.
TEST_F(Screenshots, TheFollowCameraShowsTheBusWindowsAndTailLights) {
  for (const char* quality : {"medium", "low"}) {
    SCOPED_TRACE(quality);
    const Shot shot =
        Take(std::string("career_bus_") + quality, std::string("--load city --after 1 --quality ") + quality);
    ASSERT_EQ(shot.image.width, 1280);
    ASSERT_EQ(shot.image.height, 720);
    int window = 0, redLeft = 0, redRight = 0;
    for (int y = 240; y < 540; ++y)
      for (int x = 500; x < 780; ++x) {
        const auto p = shot.At(x, y);
        if (p[2] > p[0] + 15 && Brightness(p) < 300) ++window;
        if (p[0] > 150 && p[1] < 80 && p[2] < 80) ++(x < 640 ? redLeft : redRight);
      }
    EXPECT_GT(window, 2000) << "dark window pixels where the bus is";
    EXPECT_GT(redLeft, 300) << "the left tail light";
    EXPECT_GT(redRight, 300) << "the right tail light";
  }
}
