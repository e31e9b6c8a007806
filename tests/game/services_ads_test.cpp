/*
 * Drives the simulated ad services by a clock that the tests move themselves with Advance, so
 * loads, videos and answers happen at exact moments. A typical test sets durations, fill or
 * results through Sim(), makes requests of the display or video side, and checks the state just
 * before and just after a deadline. The recorded call texts give a second view, which also shows
 * failures and closings. The last test puts the services inside an engine runtime, where app
 * settings configure them and frames move their clock.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Runtime.h"
#include "packages/ads/AdServices.h"

namespace packages {
namespace {

TEST(ServicesAdsBanners, LoadThenDrawOnlyWhileShown) {
  AdServices ads;
  ads.Sim().bannerLoadSeconds = 1;
  BannerView top = ads.Display().CreateBanner("unit", AdSize::Banner(), AdPosition::TopLeft);
  BannerView large = ads.Display().CreateBanner("unit", AdSize::Custom(280, 250), AdPosition::BottomRight);
  top.Show();  // shown before it has loaded: drawn once it has
  top.LoadAd(AdRequest{});
  large.LoadAd(AdRequest{});
  // At 0.9 of the 1 second load neither banner is in. The next 0.2 makes 1.1 and completes both
  // loads, yet only top is drawn, because large has not been shown.
  ads.Advance(0.9);
  EXPECT_TRUE(ads.VisibleBanners().empty());
  ads.Advance(0.2);
  EXPECT_EQ(ads.VisibleBanners(), (std::vector<std::string>{"TopLeft 320x50"}));
  large.Show();
  top.Hide();
  EXPECT_EQ(ads.VisibleBanners(), (std::vector<std::string>{"BottomRight 280x250"}));
  // A fresh load keeps the old ad up until the new one is in.
  large.LoadAd(AdRequest{});
  EXPECT_EQ(ads.VisibleBanners().size(), 1u);
  std::vector<AdPlaceholder> drawn;
  // The list holds drawn banners only: top is loaded too, but hidden, so the single entry must be
  // large, still up during its second load.
  ads.Placeholders(drawn);
  ASSERT_EQ(drawn.size(), 1u);
  EXPECT_EQ(drawn[0].size, AdSize::Custom(280, 250));
  EXPECT_EQ(drawn[0].unit, "unit");
  large.Destroy();
  EXPECT_FALSE(large.Valid());
  large.Show();  // a released banner ignores calls
  EXPECT_TRUE(ads.VisibleBanners().empty());
}

TEST(ServicesAdsBanners, NoFillMeansNothingToDraw) {
  AdServices ads;
  ads.Sim().bannerFill = false;
  BannerView smart = ads.Display().CreateBanner("unit", AdSize::SmartBanner(), AdPosition::Top);
  smart.LoadAd(AdRequest{});
  smart.Show();
  // Five seconds give the load time to answer. The banner was both loaded and shown, so only the
  // missing fill keeps it from being drawn.
  ads.Advance(5);
  EXPECT_TRUE(ads.VisibleBanners().empty());
  EXPECT_EQ(ads.CountCalls("display.BannerFailed Top full-width"), 1);
}

TEST(ServicesAdsInterstitial, ShowsOnceLoadedAndOnlyOnce) {
  AdServices ads;
  ads.Sim().interstitialLoadSeconds = 2;
  ads.Sim().interstitialSeconds = 3;
  InterstitialAd ad = ads.Display().CreateInterstitial("inter");
  EXPECT_FALSE(ad.IsLoaded()) << "not asked to load";
  ad.LoadAd(AdRequest{});
  ads.Advance(1);
  // One second into a 2 second load. Unlike a banner's Show, this request is not kept for later:
  // when the load completes the ad is merely loaded, and Show has to be called again.
  ad.Show();
  EXPECT_FALSE(ads.Display().InterstitialShowing());
  ads.Advance(1);
  EXPECT_TRUE(ad.IsLoaded());
  ad.Show();
  EXPECT_TRUE(ads.Display().InterstitialShowing());
  EXPECT_FALSE(ad.IsLoaded());
  // Exactly the 3 seconds set above, so reaching the duration is enough to close the ad.
  ads.Advance(3);
  EXPECT_FALSE(ads.Display().InterstitialShowing()) << "the player closed it";
  ad.LoadAd(AdRequest{});
  ads.Advance(5);
  EXPECT_FALSE(ad.IsLoaded()) << "a shown interstitial cannot load again";
  EXPECT_TRUE(ads.CalledInOrder({"display.LoadInterstitial inter", "display.ShowInterstitial inter not loaded",
                                 "display.InterstitialLoaded inter", "display.ShowInterstitial inter",
                                 "display.InterstitialClosed inter"}));
}

TEST(ServicesAdsVideo, ReadyAfterInitialisingAndAfterEachVideo) {
  AdServices ads;
  ads.Sim().videoReadySeconds = 2;
  ads.Sim().videoSeconds = 4;
  VideoAds& video = ads.Video();
  EXPECT_FALSE(video.IsReady());
  // Time that passes before Initialize does not count towards readiness; the 2 seconds start at
  // the Initialize call, which is why 1.9 after it is still too early.
  ads.Advance(10);
  EXPECT_FALSE(video.IsReady()) << "not initialised";
  video.Initialize("game", false);
  ads.Advance(1.9);
  EXPECT_FALSE(video.IsReady("rewardedVideo"));
  ads.Advance(0.2);
  EXPECT_TRUE(video.IsReady("rewardedVideo"));

  std::vector<ShowResult> results;
  video.Show("rewardedVideo", [&](ShowResult r) { results.push_back(r); });
  EXPECT_TRUE(video.Showing());
  EXPECT_FALSE(video.IsReady());
  // The video lasts 4 seconds: at 3.9 the handler has not run, at 4.1 it has run once. The next
  // video then needs its own 2 seconds, covered by the 2.1 below.
  ads.Advance(3.9);
  EXPECT_TRUE(results.empty());
  ads.Advance(0.2);
  EXPECT_EQ(results, (std::vector<ShowResult>{ShowResult::Finished}));
  EXPECT_FALSE(video.IsReady()) << "the next video loads first";
  ads.Advance(2.1);
  EXPECT_TRUE(video.IsReady());

  // A show it cannot serve is answered with a failure on the next advance, never inside Show.
  ads.Sim().videoFill = false;
  // The video was ready a moment ago, so turning the fill off is enough to make this show fail.
  video.Show("rewardedVideo", [&](ShowResult r) { results.push_back(r); });
  EXPECT_EQ(results.size(), 1u);
  // Advancing by zero delivers the waiting answer without any time passing. The further second
  // below checks that it is not delivered again.
  ads.Advance(0);
  EXPECT_EQ(results, (std::vector<ShowResult>{ShowResult::Finished, ShowResult::Failed}));
  ads.Advance(1);
  EXPECT_EQ(results.size(), 2u) << "answered once";
}

TEST(ServicesAdsVideo, AHandlerMayShowTheNextVideo) {
  AdServices ads;
  ads.Sim().videoReadySeconds = 0;
  ads.Sim().videoSeconds = 1;
  ads.Sim().rewardedResult = ShowResult::Skipped;
  VideoAds& video = ads.Video();
  video.Initialize("game", true);
  int answers = 0;
  // The handler passes itself to the next Show, so it needs a name and a std::function type, and
  // must stay alive through every Advance below. The first Show and two from inside the handler
  // give three answers.
  std::function<void(ShowResult)> again = [&](ShowResult r) {
    EXPECT_EQ(r, ShowResult::Skipped);
    if (++answers < 3 && video.IsReady()) video.Show("rewardedVideo", again);
  };
  video.Show("rewardedVideo", again);
  for (int i = 0; i < 10; ++i) ads.Advance(0.6);
  EXPECT_EQ(answers, 3);
  EXPECT_EQ(ads.CountCalls("video.Initialize game test=on"), 1);
}

TEST(ServicesAdsVideo, FinishNowEndsTheShowingVideoWithTheSetResult) {
  AdServices ads;
  ads.Sim().videoReadySeconds = 0;
  ads.Sim().videoSeconds = 100;
  ads.Video().Initialize("g", false);
  ShowResult got = ShowResult::Failed;
  ads.Video().Show("rewardedVideo", [&](ShowResult r) { got = r; });
  // Set after Show on purpose: the result is read when the video ends, not when it starts.
  // FinishNow then calls the handler before it returns, with no Advance.
  ads.Sim().rewardedResult = ShowResult::Finished;
  ads.Video().FinishNow();
  EXPECT_EQ(got, ShowResult::Finished);
  EXPECT_FALSE(ads.Video().Showing());
}

TEST(ServicesAdsConfig, SettingsByNameWithClearRefusals) {
  struct Case {
    const char* name;
    const char* value;
    bool ok;
    const char* why;
  };
  // The last column is a fragment looked for in the refusal text. Accepted rows leave it empty,
  // which is found in any string, so for them only the return value is checked.
  const Case cases[] = {
      {"videoSeconds", "0.5", true, ""},
      {"videoSeconds", "-1", false, "needs a number of seconds"},
      {"videoSeconds", "soon", false, "needs a number of seconds"},
      {"videoSeconds", "", false, "needs a number of seconds"},
      {"bannerLoadSeconds", "7200", false, "from 0 to 3600"},
      {"videoFill", "false", true, ""},
      {"videoFill", "no", false, "needs true or false"},
      {"rewardedResult", "skipped", true, ""},
      {"rewardedResult", "2", true, ""},
      {"rewardedResult", "watched", false, "failed, skipped or finished"},
      {"videoSpeed", "1", false, "is not an ad simulation setting"},
  };
  for (const Case& c : cases) {
    AdServices ads;
    std::string why;
    SCOPED_TRACE(std::string(c.name) + "=" + c.value);
    EXPECT_EQ(ads.Configure(c.name, c.value, why), c.ok);
    EXPECT_NE(why.find(c.why), std::string::npos) << why;
  }
  AdServices ads;
  std::string why;
  ads.Configure("rewardedResult", "skipped", why);
  ads.Configure("rewardedResult", "bogus", why);
  EXPECT_EQ(ads.Sim().rewardedResult, ShowResult::Skipped) << "a refused value changes nothing";
  for (const auto& name : AdServices::SettingNames()) EXPECT_FALSE(name.empty());
}

TEST(ServicesAdsConfig, TheRunsServicesTakeTheirSettingsAndAdvanceWithFrames) {
  engine::RuntimeOptions options;
  // The part after "ads.sim." names the simulation setting. The second value is not a number: it
  // is logged and the default stays, without disturbing the valid setting beside it.
  options.app.settings = {{"ads.sim.videoSeconds", "0.25"}, {"ads.sim.videoReadySeconds", "x"}, {"ads.bannerTL", "id"}};
  engine::Runtime rt(std::move(options));
  AdServices& ads = AdServices::Of(rt);
  EXPECT_EQ(&ads, &AdServices::Of(rt)) << "one per run";
  EXPECT_EQ(ads.Sim().videoSeconds, 0.25);
  EXPECT_EQ(ads.Sim().videoReadySeconds, AdSimulation{}.videoReadySeconds);
  EXPECT_TRUE(rt.GetLog().Contains("configuration ads.sim.videoReadySeconds needs a number of seconds"));
  // 30 frames of 0.05 make 1.5 seconds. The comparison has a tolerance because the frame time is a
  // float and the sum is not exact.
  for (int i = 0; i < 30; ++i) rt.Frame(0.05f);
  EXPECT_NEAR(ads.Now(), 1.5, 1e-5);
  ads.Sim().autoAdvance = false;
  // Stays at zero for both frames below. The first adds nothing because autoAdvance is off; the
  // second adds 0.05 in spite of the time scale.
  rt.GetTime().timeScale = 0;
  rt.Frame(0.05f);
  EXPECT_NEAR(ads.Now(), 1.5, 1e-5);
  ads.Sim().autoAdvance = true;
  rt.Frame(0.05f);
  EXPECT_NEAR(ads.Now(), 1.55, 1e-5) << "real time: a paused game still plays its ads";
}

}  // namespace
}  // namespace packages
