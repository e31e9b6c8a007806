#pragma once
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Log;

// Opens web links with the device's opener. Only http and https links are passed on;
// the opener gets the link as one argument, never through a shell.
class Links {
public:
  using Opener = std::function<bool(const std::string& url)>;
  explicit Links(Log& log, Opener opener = {}) : log_(log), opener_(std::move(opener)) {}

  // True when the link was handed to the opener.
  bool Open(std::string_view url);
  static bool IsWebLink(std::string_view url);
  const std::vector<std::string>& Opened() const { return opened_; }
  void SetOpener(Opener opener) { opener_ = std::move(opener); }

private:
  Log& log_;
  Opener opener_;
  std::vector<std::string> opened_;
};

// Facts about the installed application, from its deployment configuration.
struct AppInfo {
  std::string packageId;  // the store identifier
  std::string version;
  std::map<std::string, std::string, std::less<>> settings;  // web links, ad identifiers, by dotted name

  // An unset setting reads as the empty string.
  std::string Setting(std::string_view name) const {
    auto it = settings.find(name);
    return it == settings.end() ? std::string{} : it->second;
  }
};

}  // namespace engine
