/*
 * Simulates banners and interstitials as records in two vectors, which the handles reach by id.
 * Handle calls pass to private methods that look up the record, log the call and change its state.
 * Loading only sets a countdown; Advance runs it down and decides between success and failure from
 * the fill settings. An interstitial on screen is tracked apart from its record, with its own
 * timer.
 */
#include "packages/ads/DisplayAds.h"

#include <algorithm>

namespace packages {

namespace {
constexpr std::string_view kDisplayService = "display";
// Keeps an empty id visible in the call record.
std::string Unit(const std::string& id) { return id.empty() ? "(no id)" : id; }
}  // namespace

void BannerView::LoadAd(const AdRequest&) {
  if (Valid()) service_->LoadBanner(id_);
}
void BannerView::Show() {
  if (Valid()) service_->SetBannerVisible(id_, true);
}
void BannerView::Hide() {
  if (Valid()) service_->SetBannerVisible(id_, false);
}
void BannerView::Destroy() {
  // Only this handle is cleared. Copies keep the old id, but the lookup no longer finds it, so
  // their calls do nothing.
  if (Valid()) service_->DestroyBanner(id_);
  *this = BannerView();
}

void InterstitialAd::LoadAd(const AdRequest&) {
  if (Valid()) service_->LoadInterstitial(id_);
}
// A handle that names nothing answers false without leaving a call in the record.
bool InterstitialAd::IsLoaded() { return Valid() && service_->InterstitialLoaded(id_); }
void InterstitialAd::Show() {
  if (Valid()) service_->ShowInterstitial(id_);
}
void InterstitialAd::Destroy() {
  if (Valid()) service_->DestroyInterstitial(id_);
  *this = InterstitialAd();
}

void DisplayAds::Initialize(const std::string& appId) {
  // The flag is only reported through Initialized(); creating and loading ads do not check it.
  initialized_ = true;
  context_.Record(kDisplayService, "Initialize", Unit(appId));
}

BannerView DisplayAds::CreateBanner(const std::string& unitId, AdSize size, AdPosition position) {
  Banner b;
  // Ids start at 1, since handles treat 0 as none. Banners and interstitials draw from the same
  // counter, and ids are not reused after a destroy.
  b.id = nextId_++;
  b.unitId = unitId;
  b.size = size;
  b.position = position;
  context_.Record(kDisplayService, "CreateBanner", Unit(unitId) + " " + Where(b));
  banners_.push_back(std::move(b));
  // The id is read from the stored banner because b has been moved from.
  return BannerView(this, banners_.back().id);
}

InterstitialAd DisplayAds::CreateInterstitial(const std::string& unitId) {
  Interstitial i;
  i.id = nextId_++;
  i.unitId = unitId;
  context_.Record(kDisplayService, "CreateInterstitial", Unit(unitId));
  interstitials_.push_back(std::move(i));
  return InterstitialAd(this, interstitials_.back().id);
}

// The pointer leads into the vector and holds only until a banner is added or erased, which is why
// handles keep ids.
DisplayAds::Banner* DisplayAds::FindBanner(int id) {
  auto it = std::find_if(banners_.begin(), banners_.end(), [id](const Banner& b) { return b.id == id; });
  return it == banners_.end() ? nullptr : &*it;
}

DisplayAds::Interstitial* DisplayAds::FindInterstitial(int id) {
  auto it =
      std::find_if(interstitials_.begin(), interstitials_.end(), [id](const Interstitial& i) { return i.id == id; });
  return it == interstitials_.end() ? nullptr : &*it;
}

std::string DisplayAds::Where(const Banner& b) { return std::string(AdPositionName(b.position)) + " " + b.size.Text(); }

void DisplayAds::LoadBanner(int id) {
  Banner* b = FindBanner(id);
  if (!b) return;
  context_.Record(kDisplayService, "LoadBanner", Where(*b));
  // A fresh load replaces whatever the banner showed; it stays up while the new one loads.
  b->state = LoadState::Loading;
  b->loadLeft = context_.sim.bannerLoadSeconds;
  // With a zero delay the load finishes inside this call. Advance(0) takes no time from other
  // countdowns.
  if (b->loadLeft <= 0) Advance(0);
}

void DisplayAds::SetBannerVisible(int id, bool visible) {
  Banner* b = FindBanner(id);
  if (!b) return;
  context_.Record(kDisplayService, visible ? "ShowBanner" : "HideBanner", Where(*b));
  // Visibility is independent of loading: a banner shown before its load finishes appears once the
  // load succeeds.
  b->visible = visible;
}

void DisplayAds::DestroyBanner(int id) {
  Banner* b = FindBanner(id);
  if (!b) return;
  context_.Record(kDisplayService, "DestroyBanner", Where(*b));
  // The pointer difference gives the index. Erasing closes the gap and keeps the rest in creation
  // order.
  banners_.erase(banners_.begin() + (b - banners_.data()));
}

void DisplayAds::LoadInterstitial(int id) {
  Interstitial* i = FindInterstitial(id);
  if (!i) return;
  context_.Record(kDisplayService, "LoadInterstitial", Unit(i->unitId));
  if (i->used) {
    // An interstitial shows once; the game makes a fresh one for the next show.
    i->state = LoadState::Failed;
    context_.Record(kDisplayService, "InterstitialFailed", Unit(i->unitId) + " already shown");
    return;
  }
  i->state = LoadState::Loading;
  i->loadLeft = context_.sim.interstitialLoadSeconds;
  if (i->loadLeft <= 0) Advance(0);
}

bool DisplayAds::InterstitialLoaded(int id) {
  Interstitial* i = FindInterstitial(id);
  const bool loaded = i && i->state == LoadState::Loaded;
  // Each query on a valid handle is recorded, so polling every frame adds one entry per frame.
  context_.Record(kDisplayService, "IsLoaded", loaded ? "true" : "false");
  return loaded;
}

void DisplayAds::ShowInterstitial(int id) {
  Interstitial* i = FindInterstitial(id);
  if (!i) return;
  // Not loaded covers never loaded, still loading, failed and already shown; the attempt is
  // recorded but nothing appears.
  if (i->state != LoadState::Loaded) {
    context_.Record(kDisplayService, "ShowInterstitial", Unit(i->unitId) + " not loaded");
    return;
  }
  context_.Record(kDisplayService, "ShowInterstitial", Unit(i->unitId));
  // The loaded ad is spent at once, so IsLoaded turns false while it is still on screen, and used
  // makes later loads fail.
  i->state = LoadState::NotLoaded;
  i->used = true;
  showing_ = true;
  showLeft_ = context_.sim.interstitialSeconds;
  // A copy, so the closing entry can still name the unit if the interstitial is destroyed while
  // showing.
  showingUnit_ = i->unitId;
}

void DisplayAds::DestroyInterstitial(int id) {
  Interstitial* i = FindInterstitial(id);
  if (!i) return;
  context_.Record(kDisplayService, "DestroyInterstitial", Unit(i->unitId));
  interstitials_.erase(interstitials_.begin() + (i - interstitials_.data()));
}

void DisplayAds::CloseInterstitial() {
  // Keeps a close by the player and a later timeout from recording two closings.
  if (!showing_) return;
  showing_ = false;
  context_.Record(kDisplayService, "InterstitialClosed", Unit(showingUnit_));
}

// Finishes loads before closing an interstitial, so one step records events in that order. A 0.5 s
// load stepped by 0.2 leaves 0.3, then 0.1, and completes on the third step; the overshoot is
// dropped.
void DisplayAds::Advance(double seconds) {
  for (Banner& b : banners_) {
    if (b.state != LoadState::Loading) continue;
    b.loadLeft -= seconds;
    if (b.loadLeft > 0) continue;
    b.state = context_.sim.bannerFill ? LoadState::Loaded : LoadState::Failed;
    // Stays true once set, so a failed reload leaves the earlier ad drawn.
    b.hasAd = b.hasAd || b.state == LoadState::Loaded;
    context_.Record(kDisplayService, b.state == LoadState::Loaded ? "BannerLoaded" : "BannerFailed", Where(b));
  }
  for (Interstitial& i : interstitials_) {
    if (i.state != LoadState::Loading) continue;
    i.loadLeft -= seconds;
    if (i.loadLeft > 0) continue;
    i.state = context_.sim.interstitialFill ? LoadState::Loaded : LoadState::Failed;
    context_.Record(kDisplayService, i.state == LoadState::Loaded ? "InterstitialLoaded" : "InterstitialFailed",
                    Unit(i.unitId));
  }
  if (showing_) {
    showLeft_ -= seconds;
    if (showLeft_ <= 0) CloseInterstitial();
  }
}

}  // namespace packages
