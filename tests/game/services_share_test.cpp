/*
 * Tests the share and rate buttons against a bridge that records the Android calls instead of
 * making them. A share press is held until the end of the frame, then builds a send intent, wraps
 * it in a chooser and starts it, which puts the text on the clipboard and leaves a notice. The
 * rating button opens its link at once. Missing links, a refusing clipboard and handles the bridge
 * did not give out are covered too.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Runtime.h"
#include "game/Install.h"
#include "game/services/ShareAndRate.h"
#include "packages/share/ShareBridge.h"

namespace game {
namespace {

using packages::ShareBridge;

// A run with the deployment's share text and rating page configured.
struct ShareRun {
  explicit ShareRun(bool configured = true) {
    engine::RuntimeOptions options;
    options.seed = 1;
    if (configured)
      options.app.settings = {{"links.share", "https://example.org/busline"},
                              {"links.rate", "https://example.org/busline/rate"}};
    rt = std::make_unique<engine::Runtime>(std::move(options));
    InstallGame(*rt);
    // The scene's object owns the component; this pointer is valid only while the runtime and that
    // object live.
    share = &rt->ActiveScene().CreateObject("Menu").Add<ShareAndRate>();
  }
  ShareBridge& Bridge() { return ShareBridge::Of(*rt); }
  void Frame() { rt->Frame(1.0f / 60.0f); }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) Frame();
  }
  std::unique_ptr<engine::Runtime> rt;
  ShareAndRate* share = nullptr;
};

TEST(ServicesShare, AndroidShareBuildsAPlainTextSendAndStartsTheChooserAtTheFramesEnd) {
  ShareRun run;
  EXPECT_EQ(run.share->Subject(), "Subject text");
  run.share->Call("OnAndroidTextSharingClick");
  EXPECT_TRUE(run.Bridge().Calls().empty()) << "waits for the end of the frame";
  run.Frame();
  // The exact sequence, constants included: each lookup of a static field is recorded before the
  // call that uses its value, so reordering the steps in the component breaks this list.
  const std::vector<std::string> expected = {
      "new android.content.Intent",
      "android.content.Intent.ACTION_SEND",
      "setAction android.intent.action.SEND",
      "setType text/plain",
      "android.content.Intent.EXTRA_SUBJECT",
      "putExtra android.intent.extra.SUBJECT Subject text",
      "android.content.Intent.EXTRA_TEXT",
      "putExtra android.intent.extra.TEXT https://example.org/busline",
      "engine.PlayerActivity.currentActivity",
      "android.content.Intent.createChooser Share Via",
      "startActivity",
  };
  EXPECT_EQ(run.Bridge().Calls(), expected);
  ASSERT_NE(run.Bridge().Recorded(), nullptr);
  EXPECT_EQ(run.Bridge().Recorded()->Texts(), (std::vector<std::string>{"https://example.org/busline"}));
  EXPECT_EQ(run.Bridge().Notices(), (std::vector<std::string>{"Copied to the clipboard: https://example.org/busline"}));
}

TEST(ServicesShare, TwoQuickPressesOpenTheChooserTwice) {
  ShareRun run;
  run.share->OnAndroidTextSharingClick();
  run.share->OnAndroidTextSharingClick();
  // Both presses fall in one frame and wait together. They are not merged, so this single frame
  // starts two choosers and copies the text twice.
  run.Frame();
  EXPECT_EQ(run.Bridge().ChoosersStarted(), 2);
  EXPECT_EQ(run.Bridge().Recorded()->Texts().size(), 2u);
}

TEST(ServicesShare, TheIosButtonDoesNothing) {
  ShareRun run;
  run.share->Call("OniOSTextSharingClick");
  // Several frames, because a share is deferred: checking right after the press would miss work
  // that was only put off.
  run.Frames(3);
  EXPECT_TRUE(run.Bridge().Calls().empty());
  EXPECT_TRUE(run.rt->GetLinks().Opened().empty());
}

TEST(ServicesShare, RateUsOpensTheConfiguredPage) {
  ShareRun run;
  run.share->Call("RateUs");
  // No frame has run since the press, so the link is opened directly and not deferred like the
  // share.
  EXPECT_EQ(run.rt->GetLinks().Opened(), (std::vector<std::string>{"https://example.org/busline/rate"}));

  // Without links the two buttons differ: rating opens nothing, sharing goes on with an empty
  // text. Both leave a message in the log.
  ShareRun bare(false);
  bare.share->RateUs();
  bare.share->OnAndroidTextSharingClick();
  bare.Frame();
  EXPECT_TRUE(bare.rt->GetLinks().Opened().empty());
  EXPECT_TRUE(bare.rt->GetLog().Contains("links.rate is not configured"));
  EXPECT_TRUE(bare.rt->GetLog().Contains("links.share is not configured"));
  EXPECT_EQ(bare.Bridge().ChoosersStarted(), 1) << "an empty text is still shared";
}

// The window's backend puts its own clipboard in; one that refuses says so.
TEST(ServicesShare, ADesktopClipboardThatRefusesGivesANotice) {
  struct Refusing : packages::Clipboard {
    bool SetText(const std::string&) override { return false; }
  };
  ShareRun run;
  // The bridge takes ownership of the new clipboard. Recorded() gives the texts of the built-in
  // recording clipboard only, so it is null once another one is in place.
  run.Bridge().SetClipboard(std::make_unique<Refusing>());
  EXPECT_EQ(run.Bridge().Recorded(), nullptr);
  run.share->OnAndroidTextSharingClick();
  run.Frame();
  EXPECT_EQ(run.Bridge().Notices(), (std::vector<std::string>{"Could not copy to the clipboard"}));
}

TEST(ServicesShare, BridgeRefusesCallsItCannotAnswer) {
  ShareBridge bridge;
  EXPECT_EQ(bridge.GetStatic("android.content.Intent", "ACTION_VIEW"), "");
  ShareBridge::Intent view = bridge.NewIntent();
  bridge.setAction(view, "android.intent.action.VIEW");
  // A valid chooser from a valid activity, but around a VIEW intent and not a SEND, so there is no
  // text to copy.
  bridge.startActivity(bridge.currentActivity(), bridge.createChooser(view, "Open"));
  // 42 is not a handle this bridge gave out, and the activity in the next call is a default one.
  // Both calls are ignored and leave no text and no notice.
  bridge.startActivity(bridge.currentActivity(), ShareBridge::Intent{42});
  bridge.startActivity(ShareBridge::Activity{}, bridge.createChooser(view, "Open"));
  EXPECT_TRUE(bridge.Recorded()->Texts().empty());
  EXPECT_TRUE(bridge.Notices().empty());
}

}  // namespace
}  // namespace game
