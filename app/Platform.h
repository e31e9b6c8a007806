#pragma once
// The preference store and the link opener of the platform the game is built for: the desktop's
// (PlatformDesktop.cpp) or the browser's (PlatformWeb.cpp).
#include <memory>

#include "app/GameRuntime.h"
#include "engine/platform/Links.h"
#include "engine/prefs/Prefs.h"

namespace app {

// Never null; a store that cannot be used is reported in the log and replaced.
std::unique_ptr<engine::PrefsStorage> OpenPlatformPrefs(const GameOptions& options, engine::Log& log);
engine::Links::Opener PlatformLinkOpener();

}  // namespace app
