#include "app/Config.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/core/Log.h"

namespace app {

namespace {
void Flatten(const nlohmann::json& node, const std::string& prefix, std::map<std::string, std::string>& out) {
  for (auto it = node.begin(); it != node.end(); ++it) {
    std::string name = prefix.empty() ? it.key() : prefix + "." + it.key();
    if (it->is_object())
      Flatten(*it, name, out);
    else if (it->is_string())
      out[name] = it->get<std::string>();
    else
      out[name] = it->dump();
  }
}
}  // namespace

Config LoadConfig(const std::string& path, engine::Log& log) {
  Config config;
  config.packageId = "com.busline.citybus";
  std::ifstream in(path);
  if (!in) {
    log.Warning("no configuration at " + path + "; using defaults");
    return config;
  }
  std::stringstream text;
  text << in.rdbuf();
  nlohmann::json root = nlohmann::json::parse(text.str(), nullptr, false, true);
  if (root.is_discarded() || !root.is_object()) {
    log.Error("configuration " + path + " is not a JSON object; using defaults");
    return config;
  }
  Flatten(root, "", config.settings);
  if (auto it = config.settings.find("packageId"); it != config.settings.end()) config.packageId = it->second;
  if (auto it = config.settings.find("version"); it != config.settings.end()) config.version = it->second;
  return config;
}

}  // namespace app
