#pragma once
// The preference store and the link opener of the platform the game is built for: the desktop's
// (PlatformDesktop.cpp) or the browser's (PlatformWeb.cpp).
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/GameRuntime.h"
#include "engine/platform/Links.h"
#include "engine/prefs/Prefs.h"

namespace app {

// Never null; a store that cannot be used is reported in the log and replaced.
std::unique_ptr<engine::PrefsStorage> OpenPlatformPrefs(const GameOptions& options, engine::Log& log);
// The platform's link opener, and where links that failed after the press are heard of (the
// desktop's opener is a process that ends later; empty where a failure is known at once).
struct PlatformLinks {
  engine::Links::Opener open;
  std::function<std::vector<std::string>()> takeFailures;  // one log line a failed link
};
PlatformLinks MakePlatformLinks();

}  // namespace app
