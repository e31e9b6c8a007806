/*
 * Turns a JSON settings file into a flat map of dotted names and picks the package identifier and
 * version out of it. LoadConfig checks that the file exists and passes it to ReadConfig, which
 * parses it and has Flatten fill the map. A missing or broken file still yields a usable Config
 * with the default identifier.
 */
#include "app/Config.h"

#include <cstdint>
#include <nlohmann/json.hpp>
#include <vector>

#include "engine/content/Json.h"
#include "engine/content/JsonText.h"
#include "engine/core/Log.h"

namespace app {

namespace {
// Nested names are joined with dots: {"a": {"b": 1}} gives "a.b" = "1". Strings lose their quotes,
// other values keep their JSON text, and an empty object leaves no entry.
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

Config ReadConfig(const std::string& path, std::string& error) {
  Config config;
  config.packageId = "com.busline.citybus";
  std::vector<std::uint8_t> bytes;
  std::string why;
  if (!engine::content::detail::ReadFileBytes(path, bytes, why)) {
    error = path + ": (top level): " + why;
    return config;
  }
  nlohmann::json root;
  engine::content::JsonTextError parse;
  if (!engine::content::ParseJsonText(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), root,
                                      parse)) {
    error = path + ": " + parse.location + ": malformed JSON: " + parse.reason;
    return config;
  }
  if (!root.is_object()) {
    error = path + ": (top level): expected an object of settings, found " + std::string(root.type_name());
    return config;
  }
  Flatten(root, "", config.settings);
  if (auto it = config.settings.find("packageId"); it != config.settings.end()) config.packageId = it->second;
  if (auto it = config.settings.find("version"); it != config.settings.end()) config.version = it->second;
  return config;
}

Config LoadConfig(const std::string& path, engine::Log& log) {
  // A missing file is a warning here, while one that cannot be read or parsed is an error.
  if (!engine::content::detail::IsFile(path)) {
    log.Warning("no configuration at " + path + "; using defaults");
    Config config;
    config.packageId = "com.busline.citybus";
    return config;
  }
  std::string error;
  Config config = ReadConfig(path, error);
  if (!error.empty()) log.Error("configuration " + error + "; using defaults");
  return config;
}

}  // namespace app
