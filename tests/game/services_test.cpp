/*
 * Tests the ad manager and the BannerAds component through the calls they make of the simulated ad
 * services. A manager initialises the display side when added, creates its ads on the first frame,
 * and from then on serves requests for banners, interstitials and videos. It keeps itself as the
 * one instance in the shared state and survives scene loads; a second copy removes its object.
 * When a rewarded video finishes, the manager turns the click flags into reward flags for the HUD
 * and the store. Simulation values have to be set before the step that reads them, often before
 * the manager is added.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Runtime.h"
#include "game/Install.h"
#include "game/services/ADManager.h"
#include "game/services/BannerAds.h"
#include "game/state/Shared.h"
#include "packages/ads/AdServices.h"
#include "tests/support/Harness.h"

namespace game {
namespace {

using packages::AdServices;
using packages::ShowResult;
using testing_support::Harness;

// Callers take the number of calls before a step and pass it here, so the result holds what that
// step caused. It is empty when nothing was called.
std::vector<std::string> TextsFrom(const AdServices& ads, std::size_t first) {
  std::vector<std::string> out;
  for (std::size_t i = first; i < ads.Calls().size(); ++i) out.push_back(ads.Calls()[i].Text());
  return out;
}

// Only the calls the manager makes of the services, not the services' own answers.
std::vector<std::string> RequestsFrom(const AdServices& ads, std::size_t first) {
  std::vector<std::string> out;
  for (std::size_t i = first; i < ads.Calls().size(); ++i) {
    const auto& c = ads.Calls()[i];
    // The names are compared without the service prefix that Text() adds, so "Result" is the
    // video's answer and the others are the display side's. Leaving them out keeps the expected
    // lists independent of when a load happens to finish.
    if (c.name == "BannerLoaded" || c.name == "BannerFailed" || c.name == "InterstitialLoaded" ||
        c.name == "InterstitialFailed" || c.name == "InterstitialClosed" || c.name == "Result")
      continue;
    out.push_back(c.Text());
  }
  return out;
}

class ServicesAdManager : public ::testing::Test {
protected:
  AdServices& Ads() { return AdServices::Of(h.Rt()); }
  SharedState& State() { return Shared(h.Rt()); }
  // A started manager whose services answer at once: loads done, video ready.
  ADManager& Started(std::string_view path = "Ads") {
    // Set before the manager exists, because its first frame initialises the video service. The 2
    // seconds after that let the banners and the interstitial load.
    Ads().Sim().videoReadySeconds = 0;
    ADManager& m = h.Add<ADManager>(path);
    h.Seconds(2);
    return m;
  }
  Harness h;
};

TEST_F(ServicesAdManager, StartPreloadsEveryAdHiddenThenShowsTheTopBanners) {
  h.Add<ADManager>("Ads");
  const std::vector<std::string> creation = TextsFrom(Ads(), 0);
  // Adding the component makes this one call; all the ads wait for the first frame. A test can
  // therefore still change the manager's fields between the two.
  ASSERT_EQ(creation, (std::vector<std::string>{"display.Initialize (no id)"}));
  h.Frame();
  // Each banner is created, loaded and hidden at once, so that a finished load does not put it on
  // screen. The order is the full-width one, the four small corners, the four large corners, the
  // interstitial, the video service, and last the two banners that are really wanted.
  const std::vector<std::string> expected = {
      "display.CreateBanner (no id) Top full-width",
      "display.LoadBanner Top full-width",
      "display.HideBanner Top full-width",
      "display.CreateBanner (no id) TopLeft 320x50",
      "display.LoadBanner TopLeft 320x50",
      "display.HideBanner TopLeft 320x50",
      "display.CreateBanner (no id) TopRight 320x50",
      "display.LoadBanner TopRight 320x50",
      "display.HideBanner TopRight 320x50",
      "display.CreateBanner (no id) BottomLeft 320x50",
      "display.LoadBanner BottomLeft 320x50",
      "display.HideBanner BottomLeft 320x50",
      "display.CreateBanner (no id) BottomRight 320x50",
      "display.LoadBanner BottomRight 320x50",
      "display.HideBanner BottomRight 320x50",
      "display.CreateBanner (no id) TopLeft 280x250",
      "display.LoadBanner TopLeft 280x250",
      "display.HideBanner TopLeft 280x250",
      "display.CreateBanner (no id) TopRight 280x250",
      "display.LoadBanner TopRight 280x250",
      "display.HideBanner TopRight 280x250",
      "display.CreateBanner (no id) BottomLeft 280x250",
      "display.LoadBanner BottomLeft 280x250",
      "display.HideBanner BottomLeft 280x250",
      "display.CreateBanner (no id) BottomRight 280x250",
      "display.LoadBanner BottomRight 280x250",
      "display.HideBanner BottomRight 280x250",
      "display.CreateInterstitial (no id)",
      "display.LoadInterstitial (no id)",
      "video.Initialize (no id) test=off",
      "display.ShowBanner TopLeft 320x50",
      "display.ShowBanner TopRight 320x50",
  };
  // Starts at 1 to leave out the Initialize call checked above.
  EXPECT_EQ(RequestsFrom(Ads(), 1), expected);
  // Nothing is drawn until the banners have loaded; then only the two shown ones.
  EXPECT_TRUE(Ads().VisibleBanners().empty());
  h.Seconds(1);
  EXPECT_EQ(Ads().VisibleBanners(), (std::vector<std::string>{"TopLeft 320x50", "TopRight 320x50"}));
  EXPECT_TRUE(h.Log().Contains("ad identifier ads.bannerTL is not configured"));
}

// The identifiers come from configuration: release values, or the shared test values when
// the scene data turns `test` on.
TEST(ServicesAdManagerIds, TestFlagChoosesTheTestValues) {
  for (bool test : {false, true}) {
    engine::RuntimeOptions options;
    options.seed = 1;
    // Every value is different, so a mixed-up key shows as a wrong name. There is one test banner
    // for all corners, and no test value for the app identifier, which is the same in both runs.
    options.app.settings = {{"ads.appId", "app"},
                            {"ads.bannerTL", "tl"},
                            {"ads.bannerTR", "tr"},
                            {"ads.bannerBL", "bl"},
                            {"ads.bannerBR", "br"},
                            {"ads.interstitialID", "inter"},
                            {"ads.gameId", "game"},
                            {"ads.test.banner", "test-banner"},
                            {"ads.test.interstitialID", "test-inter"},
                            {"ads.test.gameId", "test-game"}};
    engine::Runtime rt(std::move(options));
    InstallGame(rt);
    ADManager& m = rt.ActiveScene().CreateObject("Ads").Add<ADManager>();
    // Has to be set before the first frame, when the identifiers are used to create the ads.
    m.test = test;
    rt.Frame(0.016f);
    SCOPED_TRACE(test ? "test" : "release");
    EXPECT_EQ(m.BannerTL(), test ? "test-banner" : "tl");
    EXPECT_EQ(m.BannerTR(), test ? "test-banner" : "tr");
    EXPECT_EQ(m.BannerBL(), test ? "test-banner" : "bl");
    EXPECT_EQ(m.BannerBR(), test ? "test-banner" : "br");
    EXPECT_EQ(m.InterstitialID(), test ? "test-inter" : "inter");
    EXPECT_EQ(m.GameId(), test ? "test-game" : "game");
    const AdServices& ads = AdServices::Of(rt);
    EXPECT_EQ(ads.CountCalls("display.Initialize app"), 1);
    // The full-width banner and the large ones reuse the corner identifiers.
    const std::string tl = test ? "test-banner" : "tl";
    const std::string br = test ? "test-banner" : "br";
    EXPECT_EQ(ads.CountCalls("display.CreateBanner " + tl + " Top full-width"), 1);
    EXPECT_EQ(ads.CountCalls("display.CreateBanner " + br + " BottomRight 280x250"), 1);
    // The manager's flag only picks identifiers: the video service is initialised with test=off in
    // both runs.
    EXPECT_EQ(ads.CountCalls("video.Initialize " + std::string(test ? "test-game" : "game") + " test=off"), 1);
    EXPECT_FALSE(rt.GetLog().Contains("is not configured"));
  }
}

TEST_F(ServicesAdManager, OneLiveManagerAcrossLoads) {
  h.DefineScene("A", [](engine::Scene& s) {
    s.CreateObject("Before");
    s.CreateObject("Ads").Add<ADManager>();
    s.CreateObject("After").Add<BannerAds>();
  });
  h.DefineScene("B", [](engine::Scene& s) { s.CreateObject("Empty"); });
  h.Load("A");
  // The manager registers itself during the load, before any frame has run, so other components
  // can already find it, though it has no ads to show yet.
  ADManager* first = ADManager::Instance(h.Rt());
  ASSERT_NE(first, nullptr);
  h.Frame();
  // The manager's object now belongs to no scene's load.
  EXPECT_EQ(&first->Object().GetScene(), &h.Rt().KeptScene());
  // The scene around it woke completely: the object after it was enabled (its requests came
  // before the manager had started).
  EXPECT_TRUE(h.Log().Contains("show banner top-left skipped"));

  // Scene B has no manager of its own, so finding the same pointer afterwards means that the first
  // one outlived the scene it was made in.
  h.Rt().GetScenes().Load("B");
  h.Frame();
  EXPECT_EQ(ADManager::Instance(h.Rt()), first);

  // A reloaded scene with its own copy: the copy removes its object, the first stays.
  h.Rt().GetScenes().Load("A");
  h.Frames(2);
  EXPECT_EQ(ADManager::Instance(h.Rt()), first);
  EXPECT_EQ(h.Rt().ActiveScene().Find("Ads"), nullptr);
  // The copy made no ads: one interstitial from the first manager's start, one fresh load asked
  // for by the reloaded scene's BannerAds (the first scene's came before the manager started).
  EXPECT_EQ(Ads().CountCalls("display.CreateInterstitial (no id)"), 2);
  // A second start would create this banner again, so a count of 1 shows that the copy was gone
  // before it began its work.
  EXPECT_EQ(Ads().CountCalls("display.CreateBanner (no id) Top full-width"), 1);
  EXPECT_TRUE(h.Log().Contains("a second ADManager on Ads removes its object"));
}

TEST_F(ServicesAdManager, InstanceFindsALiveManagerAndForgetsADestroyedOne) {
  ADManager& m = Started();
  State().ADManager.Instance = nullptr;  // as if nothing had registered it
  // With the stored pointer cleared, Instance has to search for a live manager, and it stores what
  // it finds so that later calls need no search.
  EXPECT_EQ(ADManager::Instance(h.Rt()), &m);
  EXPECT_EQ(State().ADManager.Instance, &m);

  // Destruction completes with the next frame. Until then the object still exists, so Instance
  // must check for this state and not just for a null pointer.
  m.Object().Destroy();
  EXPECT_EQ(ADManager::Instance(h.Rt()), nullptr) << "a manager on its way out serves no requests";
  // After this frame the stored pointer itself is cleared, so nothing is left that refers to the
  // removed component.
  h.Frame();
  EXPECT_EQ(State().ADManager.Instance, nullptr);
  EXPECT_EQ(ADManager::Instance(h.Rt()), nullptr);
  // Its banners went with it.
  EXPECT_EQ(Ads().Display().Banners().size(), 0u);
}

TEST_F(ServicesAdManager, InstanceIgnoresInactiveManagers) {
  engine::SceneObject& o = h.Make("Ads");
  // Switched off before the manager is added, so the manager is inactive from its first moment and
  // must neither register itself nor be found by the search.
  o.SetActive(false);
  o.Add<ADManager>();
  EXPECT_EQ(ADManager::Instance(h.Rt()), nullptr);
}

TEST_F(ServicesAdManager, RequestsBeforeStartAreSkippedNotFatal) {
  ADManager& m = h.Add<ADManager>("Ads");
  // Taken after the manager was added, so its Initialize call is already counted. No frame has
  // run, which means there are no banners or interstitial for the requests to act on.
  const std::size_t before = Ads().Calls().size();
  m.ShowBannerBottomLeft();
  m.HideBannerSmart();
  m.ShowInterstitial();
  EXPECT_EQ(Ads().Calls().size(), before);
  EXPECT_TRUE(h.Log().Contains("show banner bottom-left skipped"));
}

TEST_F(ServicesAdManager, InterstitialShowsWhenLoadedAndIsReloadedTwice) {
  // Long enough that the first request surely comes too early. It is set before the manager's
  // first frame, which starts the load.
  Ads().Sim().interstitialLoadSeconds = 5;
  ADManager& m = h.Add<ADManager>("Ads");
  h.Frame();
  std::size_t mark = Ads().Calls().size();
  m.ShowInterstitial();  // not loaded yet: nothing shown, one fresh load
  EXPECT_EQ(RequestsFrom(Ads(), mark),
            (std::vector<std::string>{"display.IsLoaded false", "display.DestroyInterstitial (no id)",
                                      "display.CreateInterstitial (no id)", "display.LoadInterstitial (no id)"}));
  EXPECT_FALSE(Ads().Display().InterstitialShowing());

  // The early request replaced the interstitial, so the 5 seconds began anew with it; 5.1 takes
  // the replacement past its load.
  h.Seconds(5.1);
  mark = Ads().Calls().size();
  m.ShowInterstitial();
  // The shown ad is followed by two rounds of destroy, create and load. The first round releases
  // the ad just shown, the second the fresh one, which has not loaded yet.
  EXPECT_EQ(RequestsFrom(Ads(), mark),
            (std::vector<std::string>{"display.IsLoaded true", "display.ShowInterstitial (no id)",
                                      "display.DestroyInterstitial (no id)", "display.CreateInterstitial (no id)",
                                      "display.LoadInterstitial (no id)", "display.DestroyInterstitial (no id)",
                                      "display.CreateInterstitial (no id)", "display.LoadInterstitial (no id)"}));
  // The ad stays on screen although the object that showed it has been destroyed, so releasing it
  // right after Show does not cut it short.
  EXPECT_TRUE(Ads().Display().InterstitialShowing());
  // The replaced interstitials are released: one is left, loading.
  EXPECT_EQ(Ads().Display().Interstitials().size(), 1u);
}

TEST_F(ServicesAdManager, VideoMomentsFallBackOnlyWhereTheyShould) {
  Ads().Sim().videoFill = false;  // the video service never gets ready
  ADManager& m = Started();
  struct Case {
    void (ADManager::*op)();
    const char* name;
    int interstitialShows;
  };
  // Only GamePlay falls back to an interstitial when no video is ready; the other three show
  // nothing. A new operation with a fallback needs its own row here.
  for (const Case& c :
       {Case{&ADManager::GamePlay, "GamePlay", 1}, Case{&ADManager::Exit, "Exit", 0},
        Case{&ADManager::BackPress, "BackPress", 0}, Case{&ADManager::ShowRewarded, "ShowRewarded", 0}}) {
    SCOPED_TRACE(c.name);
    // GamePlay shows and replaces the interstitial, so without this wait the later rows could find
    // none loaded and would pass for the wrong reason.
    h.Seconds(2);  // the fresh interstitial loads
    const std::size_t mark = Ads().Calls().size();
    (m.*c.op)();
    int shows = 0, videoShows = 0;
    for (const auto& t : TextsFrom(Ads(), mark)) {
      if (t == "display.ShowInterstitial (no id)") ++shows;
      // Searching backwards from position 0 can match only at the start, so this is a prefix test
      // that counts a show of any placement.
      if (t.rfind("video.Show", 0) == 0) ++videoShows;
    }
    EXPECT_EQ(shows, c.interstitialShows);
    EXPECT_EQ(videoShows, 0);
  }
  // Once ready, the default video is shown instead.
  Ads().Sim().videoFill = true;
  // With the fill back on and a ready time of 0 the video is ready without advancing the clock.
  // The exact list also shows that no interstitial call is made beside the video.
  const std::size_t mark = Ads().Calls().size();
  m.GamePlay();
  EXPECT_EQ(TextsFrom(Ads(), mark), (std::vector<std::string>{"video.IsReady video true", "video.Show video"}));
}

// The reward table: which flags a video's result raises and clears.
TEST_F(ServicesAdManager, RewardedVideoResultsRaiseTheRewardFlags) {
  // The first two flags are the requests set before the video, the next three the rewards expected
  // after it, and the last two what is left of the requests.
  struct Case {
    ShowResult result;
    bool toolclick, fuelclick;
    bool rewardedvideotool, rewardedvideoGame, storeReward;
    bool toolclickAfter, fuelclickAfter;
  };
  // A finished video raises the store's flag in every case, and also the HUD flag of each request
  // that is set, which it clears. With both requests set one video pays both. Any other result
  // changes no flag at all.
  const Case cases[] = {
      {ShowResult::Finished, false, false, false, false, true, false, false},  // the store's own video
      {ShowResult::Finished, true, false, true, false, true, false, false},    // the paying stop
      {ShowResult::Finished, false, true, false, true, true, false, false},    // the fuel panel
      {ShowResult::Finished, true, true, true, true, true, false, false},
      {ShowResult::Skipped, true, true, false, false, false, true, true},  // nothing paid, requests stay
      {ShowResult::Failed, false, true, false, false, false, false, true},
  };
  for (const Case& c : cases) {
    // A new run for each row, since the flags live in the run's shared state and a reward raised
    // by one row would otherwise still be up in the next.
    Harness run;
    AdServices& ads = AdServices::Of(run.Rt());
    ads.Sim().videoReadySeconds = 0;
    ads.Sim().videoSeconds = 1;
    ads.Sim().rewardedResult = c.result;
    ADManager& m = run.Add<ADManager>("Ads");
    run.Frame();
    // A reference into the shared state, so the checks after the video see what the manager's
    // handler has written.
    auto& cb = Shared(run.Rt()).ControlButton;
    cb.toolclick = c.toolclick;
    cb.fuelclick = c.fuelclick;
    m.ShowRewarded();
    SCOPED_TRACE(testing::Message() << "result " << static_cast<int>(c.result) << " tool " << c.toolclick << " fuel "
                                    << c.fuelclick);
    EXPECT_EQ(ads.CountCalls("video.Show rewardedVideo"), 1);
    EXPECT_FALSE(Shared(run.Rt()).store.rewardedvideo) << "nothing before the video ends";
    // Just past the 1 second video, so the handler has run. Nothing in this run has a HUD or a
    // store that would act on the flags and clear them first.
    run.Seconds(1.1);
    EXPECT_EQ(cb.rewardedvideotool, c.rewardedvideotool);
    EXPECT_EQ(cb.rewardedvideoGame, c.rewardedvideoGame);
    EXPECT_EQ(Shared(run.Rt()).store.rewardedvideo, c.storeReward);
    EXPECT_EQ(cb.toolclick, c.toolclickAfter);
    EXPECT_EQ(cb.fuelclick, c.fuelclickAfter);
  }
}

TEST_F(ServicesAdManager, SkippedVideoLeavesTheRequestForTheNextFinishedOne) {
  Ads().Sim().videoSeconds = 0.5;
  ADManager& m = Started();
  auto& cb = State().ControlButton;
  cb.fuelclick = true;
  Ads().Sim().rewardedResult = ShowResult::Skipped;
  m.ShowRewarded();
  // One second covers the half-second video. With a ready time of 0 the next video is available
  // straight away for the second request.
  h.Seconds(1);
  EXPECT_TRUE(cb.fuelclick);
  EXPECT_FALSE(cb.rewardedvideoGame);
  // The store asks next; the finished video pays the fuel request too.
  Ads().Sim().rewardedResult = ShowResult::Finished;
  // The handler looks at the click flags when the video ends and not at who asked, so the fuel
  // request left from before is paid together with the store's.
  m.ShowRewarded();
  h.Seconds(1);
  EXPECT_FALSE(cb.fuelclick);
  EXPECT_TRUE(cb.rewardedvideoGame);
  EXPECT_TRUE(State().store.rewardedvideo);
}

TEST_F(ServicesAdManager, NotReadyVideoShowsNothingAndKeepsTheRequest) {
  Ads().Sim().videoReadySeconds = 30;
  ADManager& m = h.Add<ADManager>("Ads");
  h.Frame();
  State().ControlButton.toolclick = true;
  m.ShowRewarded();
  // Still far from the 30 seconds the service needs. One IsReady call and no Show mean that the
  // manager asks once and does not wait or try again by itself.
  h.Seconds(5);
  EXPECT_EQ(Ads().CountCalls("video.IsReady rewardedVideo false"), 1);
  EXPECT_EQ(Ads().CountCalls("video.Show rewardedVideo"), 0);
  EXPECT_TRUE(State().ControlButton.toolclick);
  EXPECT_FALSE(State().store.rewardedvideo);
}

TEST_F(ServicesAdManager, VideoEndingAfterTheManagerIsGoneRaisesNothing) {
  Ads().Sim().videoSeconds = 1;
  ADManager& m = Started();
  m.ShowRewarded();
  // The video is already playing and its handler is still to come, so the handler has to cope with
  // a manager that no longer exists.
  m.Object().Destroy();
  h.Seconds(2);
  // Shows that the video did end with a finished result, so the flag below is down because the
  // manager is gone and not because no answer came.
  EXPECT_EQ(Ads().CountCalls("video.Result rewardedVideo finished"), 1);
  EXPECT_FALSE(State().store.rewardedvideo);
}

TEST_F(ServicesAdManager, BannerAdsShowsTopBannersThenAnInterstitialOnEveryEnable) {
  Started();
  engine::SceneObject& panel = h.Make("Panel");
  std::size_t mark = Ads().Calls().size();
  // The panel is active, so the component is enabled while it is being added and makes its
  // requests at once, with no frame in between.
  panel.Add<BannerAds>();
  const std::vector<std::string> once = RequestsFrom(Ads(), mark);
  // Guards the begin() + 4 below. Only four calls are compared, because showing the interstitial
  // is followed by the calls that replace it.
  ASSERT_GE(once.size(), 4u);
  EXPECT_EQ(std::vector<std::string>(once.begin(), once.begin() + 4),
            (std::vector<std::string>{"display.ShowBanner TopLeft 320x50", "display.ShowBanner TopRight 320x50",
                                      "display.IsLoaded true", "display.ShowInterstitial (no id)"}));
  panel.SetActive(false);
  mark = Ads().Calls().size();
  // Enabling the panel again repeats the requests. The mark is taken after switching it off, so
  // calls made by the disabling itself would not count.
  panel.SetActive(true);
  EXPECT_EQ(RequestsFrom(Ads(), mark).front(), "display.ShowBanner TopLeft 320x50");
}

TEST(ServicesNoManager, BannerAdsWithoutAManagerDoesNothing) {
  Harness h;
  // With no manager in the run there is no instance to ask. The empty call list shows that the
  // component does not reach the ad services by another way, not even to initialise them.
  h.Add<BannerAds>("Panel");
  h.Frame();
  EXPECT_TRUE(AdServices::Of(h.Rt()).Calls().empty());
}

}  // namespace
}  // namespace game
