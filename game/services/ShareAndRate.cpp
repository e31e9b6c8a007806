/*
 * Hands a text to Android's share sheet and opens a rating page, with both links taken from the
 * app settings. Awake reads the share text once into a member that the share sequence uses later,
 * while the rating link is read afresh on each click.
 */
#include "game/services/ShareAndRate.h"

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "packages/share/ShareBridge.h"

namespace game {

void ShareAndRate::Awake() {
  body = GetRuntime().App().Setting("links.share");
  if (body.empty()) GetLog().Warning("links.share is not configured; shares carry no text");
}

void ShareAndRate::OnAndroidTextSharingClick() { StartSequence("ShareAndroidText", ShareAndroidText()); }

void ShareAndRate::OniOSTextSharingClick() {}

void ShareAndRate::RateUs() {
  const std::string link = GetRuntime().App().Setting("links.rate");
  // An empty share text only warns and sharing still goes ahead; an empty rating link ends the
  // click here.
  if (link.empty()) {
    GetLog().Warning("links.rate is not configured; no rating page to open");
    return;
  }
  GetRuntime().GetLinks().Open(link);
}

engine::Sequence ShareAndRate::ShareAndroidText() {
  // Subject and body are read after this wait, not at the click.
  co_await engine::EndOfFrame();
  packages::ShareBridge& android = packages::ShareBridge::Of(GetRuntime());
  const std::string_view intentClass = packages::ShareBridge::kIntentClass;
  packages::ShareBridge::Intent intent = android.NewIntent();
  android.setAction(intent, android.GetStatic(intentClass, "ACTION_SEND"));
  android.setType(intent, "text/plain");
  android.putExtra(intent, android.GetStatic(intentClass, "EXTRA_SUBJECT"), subject);
  android.putExtra(intent, android.GetStatic(intentClass, "EXTRA_TEXT"), body);
  packages::ShareBridge::Activity activity = android.currentActivity();
  packages::ShareBridge::Intent chooser = android.createChooser(intent, "Share Via");
  android.startActivity(activity, chooser);
}

}  // namespace game
