// The node build of busline (the headless game and the scenario runner of the browser build) has
// no window: the browser's page is busline_web.
#include <cstdio>

#include "app/Window.h"

namespace app {

namespace {
int Refuse() {
  std::fprintf(stderr,
               "busline: this build runs under node and has no window; run it with --headless (the browser build's "
               "window is its page, index.html)\n");
  return 1;
}
}  // namespace

int RunWindow(const GameOptions&, const WindowRunOptions&, const HeadlessOptions&) { return Refuse(); }
int ShowWindow(engine::Runtime&, const WindowRunOptions&, const HeadlessOptions&) { return Refuse(); }

}  // namespace app
