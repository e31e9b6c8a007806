#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "packages/share/Clipboard.h"

namespace engine {
class Runtime;
class Log;
}  // namespace engine

namespace packages {

// Answers the Android calls a text share makes (the intent class, its action and extras, the
// running activity, the chooser and starting it) as plain calls. There is no Android here:
// starting a chooser for a plain-text send copies its text to the clipboard and posts a
// notice. Every call is recorded.
class ShareBridge {
public:
  static constexpr std::string_view kIntentClass = "android.content.Intent";
  static constexpr std::string_view kPlayerActivityClass = "engine.PlayerActivity";

  explicit ShareBridge(engine::Log* log = nullptr);
  ShareBridge(const ShareBridge&) = delete;
  ShareBridge& operator=(const ShareBridge&) = delete;

  // The run's bridge, made on first use with a recording clipboard.
  static ShareBridge& Of(engine::Runtime& runtime);
  // The window's backend installs the desktop clipboard here.
  void SetClipboard(std::unique_ptr<Clipboard> clipboard);

  // Handles of the objects the calls pass around; 0 is none.
  struct Intent {
    int id = 0;
  };
  struct Activity {
    int id = 0;
  };

  // new android.content.Intent()
  Intent NewIntent();
  // A static string field of a class: the intent class's "ACTION_SEND", "EXTRA_SUBJECT" and
  // "EXTRA_TEXT"; any other reads as empty, logged.
  std::string GetStatic(std::string_view className, std::string_view field);
  void setAction(Intent intent, const std::string& action);
  void setType(Intent intent, const std::string& type);
  void putExtra(Intent intent, const std::string& name, const std::string& value);
  // The static field "currentActivity" of the player activity class.
  Activity currentActivity();
  // The intent class's static "createChooser": a chooser around the target with a title.
  Intent createChooser(Intent target, const std::string& title);
  // The activity's "startActivity".
  void startActivity(Activity activity, Intent intent);

  struct IntentData {
    std::string action;
    std::string type;
    std::vector<std::pair<std::string, std::string>> extras;
    int target = 0;  // a chooser's intent
    std::string title;
  };
  const IntentData* Find(Intent intent) const;

  const std::vector<std::string>& Calls() const { return calls_; }
  // Notices for the player ("Copied to the clipboard: ..."), oldest first.
  const std::vector<std::string>& Notices() const { return notices_; }
  // What went to the clipboard, when it is the recording one.
  const RecordingClipboard* Recorded() const { return recording_; }
  int ChoosersStarted() const { return choosersStarted_; }

private:
  IntentData* Get(Intent intent);
  void Record(std::string text) { calls_.push_back(std::move(text)); }
  void Warn(const std::string& text);

  engine::Log* log_;
  std::unique_ptr<Clipboard> clipboard_;
  RecordingClipboard* recording_ = nullptr;  // clipboard_, while it is the recording one
  std::vector<IntentData> intents_;          // handle id - 1
  std::vector<std::string> calls_;
  std::vector<std::string> notices_;
  int choosersStarted_ = 0;
};

}  // namespace packages
