#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "app/GameRuntime.h"
#include "app/Headless.h"

namespace app {

struct WindowRunOptions {
  int width = 1280;
  int height = 720;
  std::string quality;  // low, medium or high; empty: by the graphics (low on a software rasteriser)
  float scale = 0;      // 0.5..1: the 3D scene's resolution; 0: the quality's own
  float density = 1;    // screen pixels per density-independent pixel, as a phone's screen has
  bool vsync = true;
  std::optional<std::string> load;        // a scene name, or a scene file (*.json), instead of the first scene
  std::optional<std::string> screenshot;  // write a PNG of the frame after `after` seconds, then exit
  double after = 1;
  bool frameStats = false;  // print frame time figures at exit
};

// The game in its window: real frames at the display's pace (or fixed 1/60 s frames when
// taking a screenshot), until the window closes, the game quits or a limit of `loop` is reached.
// Returns the process's exit code; 1 (with a clear message) when no window can be opened.
int RunWindow(const GameOptions& game, const WindowRunOptions& options, const HeadlessOptions& loop);
// The same for a run that is already going (a scenario's), on its current scene.
int ShowWindow(engine::Runtime& runtime, const WindowRunOptions& options, const HeadlessOptions& loop);

// One window option of the command line ("--width", "1024"); false with the reason when the value
// is missing or does not fit.
bool SetWindowOption(WindowRunOptions& options, std::string_view option, std::optional<std::string_view> value,
                     std::string& why);

}  // namespace app
