#pragma once
#include <string>
#include <string_view>

namespace engine {
class Runtime;
}

namespace app {

// Read-only answers about the running game for the browser tests, which tap the screen where
// a player would and so must know where the widgets are drawn. Each answer is a JSON object:
//   "scene"        {"scene": active scene name, "frame": frames so far, "screen": [w, h]}
//   "rect PATH"    {"found", "shown", "x", "y", "w", "h", "target"}: the object's place on the
//                  screen in pixels (origin at the bottom left) and the path of what a press at
//                  its centre would reach (null when nothing takes it)
//   "text PATH"    {"found", "text"} of the object's TextLabel
//   "pref KEY"     {"has", "int", "string"} from the preference store
//   "body PATH"    {"found", "position", "forward", "right", "speed"} (speed in km/h, for a bus)
// Anything else answers {"error": why}. Paths are as in scenario files.
std::string AnswerProbe(engine::Runtime& runtime, std::string_view query);

// The browser build publishes AnswerProbe on the page as Module.buslineProbe(query) once the
// game's runtime exists; elsewhere this does nothing.
void AttachTestProbe(engine::Runtime* runtime);

}  // namespace app
