#include "backends/web/WebLinks.h"

#include <emscripten/em_js.h>
#include <emscripten/emscripten.h>

#include "engine/platform/Links.h"

namespace backends::web {

namespace {
// clang-format off
EM_JS(int, BuslineOpenTab, (const char* link), {
  const url = UTF8ToString(link);
  let scheme = "";
  try { scheme = new URL(url).protocol; } catch (e) { scheme = ""; }
  if (scheme !== "http:" && scheme !== "https:") {
    console.warn("links: refused, only http and https links open: " + url);
    return 0;
  }
  if (typeof window === "undefined") return 0;
  window.open(url, "_blank", "noopener");
  return 1;
});
// clang-format on
}  // namespace

bool OpenInNewTab(const std::string& url) {
  // The game's links pass the engine's check first; the page checks the scheme again itself.
  if (!engine::Links::IsWebLink(url)) return false;
  return BuslineOpenTab(url.c_str()) != 0;
}

}  // namespace backends::web
