/*
 * Imitates the Android share calls with numbered handles into a list of intents. A caller makes an
 * intent, fills in its action, type and extras, wraps it with createChooser and passes the chooser
 * to startActivity, which copies the text to the clipboard and posts a notice. Setters given an
 * unknown handle change nothing, though the call is still recorded.
 */
#include "packages/share/ShareBridge.h"

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"

namespace packages {

namespace {
constexpr std::string_view kActionSend = "android.intent.action.SEND";
constexpr std::string_view kExtraSubject = "android.intent.extra.SUBJECT";
constexpr std::string_view kExtraText = "android.intent.extra.TEXT";
constexpr int kActivityId = 1;  // the one running activity
}  // namespace

ShareBridge::ShareBridge(engine::Log* log) : log_(log) {
  auto recording = std::make_unique<RecordingClipboard>();
  // The plain pointer is taken before ownership moves into clipboard_, and is valid only while
  // that object is held there.
  recording_ = recording.get();
  clipboard_ = std::move(recording);
}

ShareBridge& ShareBridge::Of(engine::Runtime& runtime) {
  if (ShareBridge* existing = runtime.Service<ShareBridge>()) return *existing;
  auto made = std::make_shared<ShareBridge>(&runtime.GetLog());
  // Taken before the pointer is moved away; the runtime's service entry then keeps the bridge
  // alive.
  ShareBridge& bridge = *made;
  runtime.SetService(std::move(made));
  return bridge;
}

void ShareBridge::SetClipboard(std::unique_ptr<Clipboard> clipboard) {
  // Ignoring null keeps clipboard_ set at all times, which startActivity relies on when it uses it
  // unchecked.
  if (!clipboard) return;
  clipboard_ = std::move(clipboard);
  // The old clipboard is gone by now, so this must be refreshed; it becomes null for any other
  // kind of clipboard.
  recording_ = dynamic_cast<RecordingClipboard*>(clipboard_.get());
}

void ShareBridge::Warn(const std::string& text) {
  if (log_) log_->Warning(text);
}

// Handles start at 1, so id 1 is entry 0, while 0 and ids past the end give null. The pointer must
// not be kept across NewIntent or createChooser, which may move the entries as the list grows.
ShareBridge::IntentData* ShareBridge::Get(Intent intent) {
  if (intent.id <= 0 || static_cast<std::size_t>(intent.id) > intents_.size()) return nullptr;
  return &intents_[static_cast<std::size_t>(intent.id - 1)];
}

const ShareBridge::IntentData* ShareBridge::Find(Intent intent) const {
  return const_cast<ShareBridge*>(this)->Get(intent);
}

ShareBridge::Intent ShareBridge::NewIntent() {
  intents_.emplace_back();
  Record("new " + std::string(kIntentClass));
  return {static_cast<int>(intents_.size())};
}

std::string ShareBridge::GetStatic(std::string_view className, std::string_view field) {
  Record(std::string(className) + "." + std::string(field));
  if (className == kIntentClass) {
    if (field == "ACTION_SEND") return std::string(kActionSend);
    if (field == "EXTRA_SUBJECT") return std::string(kExtraSubject);
    if (field == "EXTRA_TEXT") return std::string(kExtraText);
  }
  // An unknown field is not an error for the caller, who gets an empty string.
  Warn("share: no static field " + std::string(className) + "." + std::string(field) + "; it reads as empty");
  return {};
}

void ShareBridge::setAction(Intent intent, const std::string& action) {
  Record("setAction " + action);
  if (IntentData* data = Get(intent)) data->action = action;
}

void ShareBridge::setType(Intent intent, const std::string& type) {
  Record("setType " + type);
  if (IntentData* data = Get(intent)) data->type = type;
}

void ShareBridge::putExtra(Intent intent, const std::string& name, const std::string& value) {
  Record("putExtra " + name + " " + value);
  if (IntentData* data = Get(intent)) data->extras.emplace_back(name, value);
}

ShareBridge::Activity ShareBridge::currentActivity() {
  Record(std::string(kPlayerActivityClass) + ".currentActivity");
  return {kActivityId};
}

ShareBridge::Intent ShareBridge::createChooser(Intent target, const std::string& title) {
  Record(std::string(kIntentClass) + ".createChooser " + title);
  intents_.emplace_back();
  // A chooser is an entry in the same list that refers to its target by id: after a first
  // NewIntent returned 1, the chooser gets id 2 and target 1.
  intents_.back().target = target.id;
  intents_.back().title = title;
  return {static_cast<int>(intents_.size())};
}

void ShareBridge::startActivity(Activity activity, Intent intent) {
  Record("startActivity");
  const IntentData* chooser = Get(intent);
  // An intent that is not a chooser has target 0, which finds nothing, so starting it directly
  // ends in the warning below.
  const IntentData* target = chooser ? Get({chooser->target}) : nullptr;
  if (activity.id != kActivityId || !target) {
    Warn("share: startActivity without a running activity or a chooser; nothing shared");
    return;
  }
  // Counted before the content check, so a chooser for an unsupported action or type counts too.
  ++choosersStarted_;
  if (target->action != kActionSend || target->type != "text/plain") {
    Warn("share: only plain-text sends are answered here; nothing shared");
    return;
  }
  std::string text;
  for (const auto& [name, value] : target->extras)
    if (name == kExtraText) text = value;
  // No share sheet on this device: the text goes to the clipboard and the player is told.
  if (clipboard_->SetText(text)) {
    notices_.push_back("Copied to the clipboard: " + text);
    if (log_) log_->Info("share \"" + chooser->title + "\": copied to the clipboard: " + text);
  } else {
    notices_.push_back("Could not copy to the clipboard");
    Warn("share: the clipboard refused the text");
  }
}

}  // namespace packages
