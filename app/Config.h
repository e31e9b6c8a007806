#pragma once
#include <map>
#include <optional>
#include <string>

namespace engine {
class Log;
}

namespace app {

// The deployment settings of content/config.json: the package identifier and the string
// settings (web links, advertising identifiers) by dotted name.
struct Config {
  std::string packageId;
  std::string version;
  std::map<std::string, std::string> settings;

  std::string Get(const std::string& name) const {
    auto it = settings.find(name);
    return it == settings.end() ? std::string{} : it->second;
  }
};

// Reads the file; a missing or broken file gives the defaults and sets error to
// "path: place: reason" (for a missing file: "path: (top level): no such file").
Config ReadConfig(const std::string& path, std::string& error);
// The same, with the error reported in the log.
Config LoadConfig(const std::string& path, engine::Log& log);

}  // namespace app
