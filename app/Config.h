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

// Reads the file; a missing or broken file is reported and gives the defaults.
Config LoadConfig(const std::string& path, engine::Log& log);

}  // namespace app
