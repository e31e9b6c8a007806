// The answers the browser tests steer by: where a widget is drawn and what a tap there reaches,
// texts, stored values and the bus's pose, on the real main menu and career scene.
#include <gtest/gtest.h>

#include <cstdlib>
#include <nlohmann/json.hpp>
#include <string>

#include "app/GameRuntime.h"
#include "app/TestProbe.h"
#include "engine/ui/UiSystem.h"
#include "game/state/Keys.h"

namespace {

using Json = nlohmann::json;

// Each test gets a fresh runtime on the real content folder, opens a scene in it and then puts
// text questions to the probe.
class Probe : public ::testing::Test {
protected:
  void SetUp() override {
    // Without the variable, content is looked for below the working directory, so the tests must
    // then be started from the source root.
    const char* src = std::getenv("BUSLINE_SOURCE_DIR");
    rt_ = app::MakeGameRuntime(app::QuietOptions(std::string(src ? src : ".") + "/content"));
    rt_->GetPrefs().SetInt(game::keys::onceOnce, 1);
    rt_->GetPrefs().SetInt(game::keys::EditProfile, 1);
  }
  // Frames have a fixed length of 1/60 s, so a run does not depend on the machine's speed.
  void Open(const char* scene, int frames = 2) {
    rt_->GetScenes().LoadNow(scene);
    for (int i = 0; i < frames; ++i) rt_->Frame(1.0f / 60);
  }
  // parse throws on text that is not JSON, so even a wrong question must get a well-formed answer
  // for its test to go on.
  Json Ask(const std::string& q) { return Json::parse(app::AnswerProbe(*rt_, q)); }

  std::unique_ptr<engine::Runtime> rt_;
};

TEST_F(Probe, AWidgetsRectFollowsTheScreenAndNamesWhatATapReaches) {
  Open("MainMenu");
  const Json scene = Ask("scene");
  EXPECT_EQ(scene["scene"], "MainMenu");
  EXPECT_GE(scene["frame"].get<long long>(), 2);
  EXPECT_EQ(scene["screen"], Json::array({1280, 720}));

  const Json play = Ask("rect Canvas/Main/Play");
  ASSERT_TRUE(play["found"]);
  EXPECT_TRUE(play["shown"]);
  EXPECT_GT(play["w"].get<float>(), 20);
  EXPECT_EQ(play["target"], "Canvas/Main/Play") << "a tap at its centre reaches the button";

  // A phone's screen: the same button, placed again by the canvas, stays inside it.
  engine::UiSystem::Of(*rt_).SetScreenSize(2532, 1170);
  // The canvas needs a frame to lay itself out for the new size before the widget is asked for
  // again.
  rt_->Frame(1.0f / 60);
  const Json big = Ask("rect Canvas/Main/Play");
  EXPECT_GT(big["w"].get<float>(), play["w"].get<float>());
  EXPECT_LE(big["x"].get<float>() + big["w"].get<float>(), 2532);
  EXPECT_EQ(big["target"], "Canvas/Main/Play");

  // Being found and being shown are separate answers: a hidden widget still has its entry.
  const Json hidden = Ask("rect Canvas/Daily");
  ASSERT_TRUE(hidden["found"]);
  EXPECT_FALSE(hidden["shown"]);
}

TEST_F(Probe, TextsPrefsAndTheBus) {
  Open("MainMenu");
  rt_->GetPrefs().SetInt(game::keys::coins, 1234);
  // The label is read after a frame, in which the scene can carry the stored number over to its
  // text.
  rt_->Frame(1.0f / 60);
  EXPECT_EQ(Ask("text Canvas/Top/Coins/Amount")["text"], "1234");
  const Json coins = Ask("pref coins");
  EXPECT_TRUE(coins["has"]);
  EXPECT_EQ(coins["int"], 1234);
  EXPECT_FALSE(Ask("pref NoSuchKey")["has"]);

  Open("city");
  const Json bus = Ask("body Bus");
  ASSERT_TRUE(bus["found"]);
  ASSERT_EQ(bus["position"].size(), 3u);
  EXPECT_NEAR(bus["forward"][1].get<float>(), 0, 0.01f) << "the bus stands level";
  EXPECT_TRUE(bus.contains("speed"));
}

TEST_F(Probe, WrongQuestionsAreAnsweredNotThrown) {
  Open("MainMenu", 1);
  for (const char* q : {"", "fly", "rect", "text ", "body"}) {
    SCOPED_TRACE(q);
    EXPECT_TRUE(Ask(q).contains("error"));
  }
  // A well-formed question about something absent is no error; it is answered with found set to
  // false.
  EXPECT_FALSE(Ask("rect No/Such/Thing")["found"]);
  EXPECT_FALSE(Ask("text Canvas")["found"]) << "an object without a label";
}

}  // namespace
