#pragma once
// The browser's preference store: the page's localStorage, one item per key (see WebPrefsCodec.h).
// Each write is one synchronous setItem, so a value is kept the moment it is set, as with the
// desktop's SQLite store. A stored text that cannot be read is reported, kept aside under a
// ".broken" name and left out; a full storage (QuotaExceededError) fails the writes that do not
// fit, leaving every value already stored as it was, while the game goes on with its values in
// memory.
#include <map>
#include <memory>
#include <string>

#include "engine/prefs/Prefs.h"

namespace engine {
class Log;
}

namespace backends::web {

class WebPrefsStorage final : public engine::PrefsStorage {
public:
  // Reads the store; the log is used only while Open runs. Where the page has no storage (node,
  // storage switched off) the result keeps values in memory for this run, said in the log.
  // Never returns null.
  static std::unique_ptr<engine::PrefsStorage> Open(engine::Log& log);

  std::map<std::string, engine::PrefValue, std::less<>> LoadAll() override;
  bool Write(const std::string& key, const engine::PrefValue& value) override;
  bool Flush() override { return true; }  // each setItem is already the browser's to keep
  std::string LastError() const override { return error_; }

private:
  WebPrefsStorage() = default;
  std::map<std::string, engine::PrefValue, std::less<>> loaded_;
  std::string error_;
};

}  // namespace backends::web
