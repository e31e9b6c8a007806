/*
 * Owns the game's banners, interstitial and video ads, and keeps one manager alive across scene
 * loads. The live manager sits in a shared slot, filled by Register on waking or by Instance when
 * a caller comes first. Start then creates and loads the ads, and until it has run the show and
 * hide calls for banners and the interstitial only log. Rewarded videos report back through shared
 * flags: callers raise a click flag before asking, and RewardedVideoEvent turns it into a reward
 * flag that they poll.
 */
#include "game/services/ADManager.h"

#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "game/state/Shared.h"
#include "packages/ads/AdServices.h"

namespace game {

namespace {
constexpr std::string_view kRewardedPlacement = "rewardedVideo";

packages::AdServices& Services(engine::Behaviour& b) { return packages::AdServices::Of(b.GetRuntime()); }
}  // namespace

ADManager* ADManager::Instance(engine::Runtime& runtime) {
  // A reference to the shared pointer, so the assignment below updates the slot for all callers.
  ADManager*& slot = Shared(runtime).ADManager.Instance;
  // A manager already marked for destruction counts as absent, and a replacement is searched for.
  if (slot && !slot->IsDestroyPending()) return slot;
  ADManager* found = runtime.FindComponent<ADManager>();
  if (!found) return nullptr;
  // Storing the result lets later calls skip the search, and makes Register treat this manager as
  // the holder rather than as a duplicate.
  slot = found;
  // A manager that has not woken yet is in a scene being built; its own creation step keeps
  // it across loads once it is safe to move.
  if (found->registered_) found->KeepSoon();
  return found;
}

void ADManager::Awake() { Register(); }

void ADManager::Register() {
  // Awake and Start both call this; the flag makes the second call do nothing.
  if (registered_) return;
  registered_ = true;
  ADManager*& slot = Shared(*this).ADManager.Instance;
  if (!slot || slot->IsDestroyPending()) {
    slot = this;
    KeepSoon();
  } else if (slot == this) {
    KeepSoon();  // found by Instance() before it woke
  } else {
    GetLog().Info("a second ADManager on " + Object().Path() + " removes its object; the first stays live");
    Object().Destroy();
  }
  Services(*this).Display().Initialize(Identifier("appId"));
}

// Can be called repeatedly: it returns at once when the object is already in the kept scene, and
// otherwise moves it now or at the end of the frame.
void ADManager::KeepSoon() {
  engine::Runtime& rt = GetRuntime();
  // Root positions are what the scene counts, so the climb goes to the topmost parent first.
  engine::SceneObject* root = &Object();
  while (root->Parent()) root = root->Parent();
  engine::Scene& scene = root->GetScene();
  if (&scene == &rt.KeptScene()) return;
  // Moving the last root cannot disturb a scene that is waking its roots in order; any other
  // root moves at the end of this frame, before a scene load could remove it.
  if (scene.RootIndex(*root) == static_cast<int>(scene.RootCount()) - 1 || !IsActiveAndEnabled()) {
    // With three roots, the one at index 2 moves here at once, while index 0 or 1 waits for the
    // sequence below. An inactive or disabled manager also moves here instead of going through the
    // sequence.
    rt.KeepAcrossLoads(*root);
    return;
  }
  // Register and Start can both get here in one frame; the check keeps a second sequence from
  // starting.
  if (RunningSequences("KeepAcrossLoads") == 0) StartSequence("KeepAcrossLoads", KeepAtFrameEnd());
}

engine::Sequence ADManager::KeepAtFrameEnd() {
  co_await engine::EndOfFrame();
  // Things may have changed during the wait, so the move happens only if this manager is still
  // live and still holds the slot.
  if (!IsDestroyPending() && Shared(*this).ADManager.Instance == this) GetRuntime().KeepAcrossLoads(Object());
}

// Prefixes the name with "ads." to form the settings key: "bannerTL" is read from "ads.bannerTL".
std::string ADManager::Identifier(std::string_view name) const {
  const std::string key = "ads." + std::string(name);
  std::string value = GetRuntime().App().Setting(key);
  if (value.empty()) GetLog().Warning("ad identifier " + key + " is not configured; its ads use an empty identifier");
  return value;
}

void ADManager::Start() {
  Register();  // in case the scene never woke it
  // Only the holder of the slot is kept across loads; a duplicate must not be.
  if (Shared(*this).ADManager.Instance == this) KeepSoon();

  // In test mode the four corners share one identifier; otherwise each corner has its own.
  bannerTL = Identifier(test ? "test.banner" : "bannerTL");
  bannerTR = Identifier(test ? "test.banner" : "bannerTR");
  bannerBL = Identifier(test ? "test.banner" : "bannerBL");
  bannerBR = Identifier(test ? "test.banner" : "bannerBR");
  interstitialID = Identifier(test ? "test.interstitialID" : "interstitialID");
  gameId = Identifier(test ? "test.gameId" : "gameId");

  packages::DisplayAds& display = Services(*this).Display();
  using packages::AdPosition;
  using packages::AdSize;
  // Each banner is loaded now and hidden, so a later Show only has to reveal it.
  auto make = [&](packages::BannerView& view, const std::string& unit, AdSize size, AdPosition position) {
    view = display.CreateBanner(unit, size, position);
    view.LoadAd(packages::AdRequest{});
    view.Hide();
  };
  // Nine views are built from four units: the full-width, small and large banners at the top left
  // all use bannerTL.
  make(bannerViewSmart, bannerTL, AdSize::SmartBanner(), AdPosition::Top);
  make(bannerViewTopLeft, bannerTL, AdSize::Banner(), AdPosition::TopLeft);
  make(bannerViewTopRight, bannerTR, AdSize::Banner(), AdPosition::TopRight);
  make(bannerViewBottomLeft, bannerBL, AdSize::Banner(), AdPosition::BottomLeft);
  make(bannerViewBottomRight, bannerBR, AdSize::Banner(), AdPosition::BottomRight);
  const AdSize large = AdSize::Custom(largeBannerWidth, largeBannerHeight);
  make(bannerViewTopLeftLarge, bannerTL, large, AdPosition::TopLeft);
  make(bannerViewTopRightLarge, bannerTR, large, AdPosition::TopRight);
  make(bannerViewBottomLeftLarge, bannerBL, large, AdPosition::BottomLeft);
  make(bannerViewBottomRightLarge, bannerBR, large, AdPosition::BottomRight);
  interstitial = display.CreateInterstitial(interstitialID);
  interstitial.LoadAd(packages::AdRequest{});
  // Set only once the banners and the interstitial exist, because OnDestroy and ShowInterstitial
  // take it as proof that they do.
  prepared_ = true;

  Services(*this).Video().Initialize(gameId, false);

  // These come last, since Banner skips a view that has not been created yet.
  ShowBannerTopLeft();
  ShowBannerTopRight();
}

void ADManager::OnDestroy() {
  ADManager*& slot = Shared(*this).ADManager.Instance;
  // Only the holder empties the slot, so removing a duplicate leaves the first manager registered.
  if (slot == this) slot = nullptr;
  // A manager removed before its Start ran has created no ads to destroy.
  if (!prepared_) return;
  // The banners live as long as the manager.
  for (packages::BannerView* view :
       {&bannerViewSmart, &bannerViewTopLeft, &bannerViewTopRight, &bannerViewBottomLeft, &bannerViewBottomRight,
        &bannerViewTopLeftLarge, &bannerViewTopRightLarge, &bannerViewBottomLeftLarge, &bannerViewBottomRightLarge})
    view->Destroy();
  interstitial.Destroy();
}

void ADManager::Banner(packages::BannerView& view, bool show, std::string_view place) {
  // Callers such as the parking end screens may ask before Start has created the views; the
  // request is then logged and dropped, not queued.
  if (!view.Valid()) {
    GetLog().Info(std::string(show ? "show" : "hide") + " banner " + std::string(place) +
                  " skipped: the ad manager has not started yet");
    return;
  }
  if (show)
    view.Show();
  else
    view.Hide();
}

void ADManager::ShowBannerTopLeft() { Banner(bannerViewTopLeft, true, "top-left"); }
void ADManager::ShowBannerTopRight() { Banner(bannerViewTopRight, true, "top-right"); }
void ADManager::ShowBannerBottomLeft() { Banner(bannerViewBottomLeft, true, "bottom-left"); }
void ADManager::ShowBannerBottomRight() { Banner(bannerViewBottomRight, true, "bottom-right"); }
void ADManager::HideBannerTopLeft() { Banner(bannerViewTopLeft, false, "top-left"); }
void ADManager::HideBannerTopRight() { Banner(bannerViewTopRight, false, "top-right"); }
void ADManager::HideBannerBottomLeft() { Banner(bannerViewBottomLeft, false, "bottom-left"); }
void ADManager::HideBannerBottomRight() { Banner(bannerViewBottomRight, false, "bottom-right"); }
void ADManager::ShowBannerSmart() { Banner(bannerViewSmart, true, "full-width"); }
void ADManager::HideBannerSmart() { Banner(bannerViewSmart, false, "full-width"); }
void ADManager::ShowBannerTopLeftLarge() { Banner(bannerViewTopLeftLarge, true, "top-left large"); }
void ADManager::ShowBannerTopRightLarge() { Banner(bannerViewTopRightLarge, true, "top-right large"); }
void ADManager::ShowBannerBottomLeftLarge() { Banner(bannerViewBottomLeftLarge, true, "bottom-left large"); }
void ADManager::ShowBannerBottomRightLarge() { Banner(bannerViewBottomRightLarge, true, "bottom-right large"); }
void ADManager::HideBannerTopLeftLarge() { Banner(bannerViewTopLeftLarge, false, "top-left large"); }
void ADManager::HideBannerTopRightLarge() { Banner(bannerViewTopRightLarge, false, "top-right large"); }
void ADManager::HideBannerBottomLeftLarge() { Banner(bannerViewBottomLeftLarge, false, "bottom-left large"); }
void ADManager::HideBannerBottomRightLarge() { Banner(bannerViewBottomRightLarge, false, "bottom-right large"); }

void ADManager::RequestInterstitial() {
  // The fresh load replaces the previous interstitial, which is released rather than left behind.
  interstitial.Destroy();
  // Reuses the identifier that Start stored, so Start has to have run first.
  interstitial = Services(*this).Display().CreateInterstitial(interstitialID);
  interstitial.LoadAd(packages::AdRequest{});
}

void ADManager::ShowInterstitial() {
  if (!prepared_) {
    GetLog().Info("interstitial skipped: the ad manager has not started yet");
    return;
  }
  if (interstitial.IsLoaded()) {
    interstitial.Show();
    RequestInterstitial();
  }
  RequestInterstitial();
}

void ADManager::DestroyInterstitial() { interstitial.Destroy(); }

void ADManager::GamePlay() {
  packages::VideoAds& video = Services(*this).Video();
  // A ready video takes precedence, and the interstitial is the fallback.
  if (video.IsReady())
    video.Show();
  else
    ShowInterstitial();
}

void ADManager::Exit() {
  packages::VideoAds& video = Services(*this).Video();
  // Has no fallback, unlike GamePlay: without a ready video nothing is shown.
  if (video.IsReady()) video.Show();
}

void ADManager::BackPress() { Exit(); }

void ADManager::ShowRewarded() {
  packages::VideoAds& video = Services(*this).Video();
  const std::string placement(kRewardedPlacement);
  if (!video.IsReady(placement)) return;
  // The video can end after the manager is gone. The callback holds only a weak reference and
  // checks it before using the captured this pointer.
  std::weak_ptr<int> alive = alive_;
  video.Show(placement, [alive, this](packages::ShowResult result) {
    if (!alive.expired()) RewardedVideoEvent(static_cast<int>(result));
  });
}

void ADManager::RewardedVideoEvent(int result) {
  // Skipped or failed videos leave here, before any reward flag is set.
  if (result != static_cast<int>(packages::ShowResult::Finished)) {
    GetLog().Info("rewarded video ended without finishing (result " + std::to_string(result) + "); no reward");
    return;
  }
  SharedState& state = Shared(*this);
  // Each request flag is exchanged for its reward flag and cleared, so one finished video pays a
  // request once. The three checks are independent, and several pending requests are all granted
  // together.
  if (state.ControlButton.toolclick) {
    state.ControlButton.rewardedvideotool = true;
    state.ControlButton.toolclick = false;
  }
  if (state.ControlButton.fuelclick) {
    state.ControlButton.rewardedvideoGame = true;
    state.ControlButton.fuelclick = false;
  }
  // For a toll, videoclick goes from true to false and ToolAd becomes true; the next
  // ToolPlazaController::Update sees it and releases the bus.
  if (state.ToolPlazaController.videoclick) {
    state.ToolPlazaController.ToolAd = true;
    state.ToolPlazaController.videoclick = false;
  }
  // Set for every finished video, whichever request was pending, even if none was.
  state.store.rewardedvideo = true;
}

}  // namespace game
