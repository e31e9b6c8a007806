/*
 * Answers text questions about the running game with JSON text. AnswerProbe splits the question
 * into a verb and an argument and hands it to a helper that looks up the object or preference and
 * reads its state. In the browser build, a page function copies its question into a shared buffer,
 * calls the exported functions and parses the reply; AttachTestProbe must run first to supply the
 * runtime and install that function.
 */
#include "app/TestProbe.h"

#include <nlohmann/json.hpp>

#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/Widgets.h"
#include "packages/vehicle/VehicleController.h"

#ifdef __EMSCRIPTEN__
#include <emscripten/emscripten.h>
#endif

namespace app {

namespace {

using Json = nlohmann::json;

Json ProbeVector(engine::Vec3 v) { return Json::array({v.x, v.y, v.z}); }

// An inactive object is still found, with "shown" false. The press is tested at the middle of the
// rectangle: x 100 and width 40 give 120. "target" may name another object that lies on top.
Json Rect(engine::Runtime& rt, std::string_view path) {
  engine::SceneObject* o = rt.Find(path);
  if (!o) return {{"found", false}};
  const engine::Rect r = engine::ScreenRectOf(*o);
  const engine::SceneObject* target = engine::UiSystem::Of(rt).TargetAt({r.x + r.width / 2, r.y + r.height / 2});
  return {{"found", true},
          {"shown", o->ActiveInHierarchy()},
          {"x", r.x},
          {"y", r.y},
          {"w", r.width},
          {"h", r.height},
          {"target", target ? Json(target->Path()) : Json(nullptr)}};
}

// A missing object and an object without a TextLabel give the same answer.
Json Text(engine::Runtime& rt, std::string_view path) {
  engine::SceneObject* o = rt.Find(path);
  const engine::TextLabel* label = o ? o->Get<engine::TextLabel>() : nullptr;
  if (!label) return {{"found", false}};
  return {{"found", true}, {"text", label->text}};
}

// "has" tells a stored value from what the getters return for a key that is not there.
Json Pref(engine::Runtime& rt, std::string_view key) {
  const engine::Prefs& prefs = rt.GetPrefs();
  return {{"has", prefs.HasKey(key)}, {"int", prefs.GetInt(key)}, {"string", prefs.GetString(key)}};
}

Json Body(engine::Runtime& rt, std::string_view path) {
  engine::SceneObject* o = rt.Find(path);
  if (!o) return {{"found", false}};
  const engine::Transform& t = o->GetTransform();
  Json out = {{"found", true},
              {"shown", o->ActiveInHierarchy()},
              {"position", ProbeVector(t.Position())},
              {"forward", ProbeVector(t.Forward())},
              {"right", ProbeVector(t.Right())}};
  // The "speed" key is left out altogether for an object without a VehicleController.
  if (const auto* vehicle = o->Get<packages::VehicleController>()) out["speed"] = vehicle->Speed();
  return out;
}

}  // namespace

std::string AnswerProbe(engine::Runtime& runtime, std::string_view query) {
  // Only the first space splits, so a path may contain spaces: "rect Menu/Play Button" asks about
  // "Menu/Play Button". Without a space the whole query is the verb.
  const auto space = query.find(' ');
  const std::string_view verb = query.substr(0, space);
  const std::string_view arg = space == std::string_view::npos ? std::string_view{} : query.substr(space + 1);
  Json answer;
  if (verb == "scene") {
    const auto& ui = engine::UiSystem::Of(runtime);
    answer = {{"scene", runtime.GetScenes().ActiveName()},
              {"frame", runtime.GetTime().frameCount},
              {"screen", Json::array({ui.ScreenWidth(), ui.ScreenHeight()})}};
  } else if (arg.empty() && (verb == "rect" || verb == "text" || verb == "pref" || verb == "body")) {
    answer = {{"error", std::string(verb) + " needs a path or key after it"}};
  } else if (verb == "rect") {
    answer = Rect(runtime, arg);
  } else if (verb == "text") {
    answer = Text(runtime, arg);
  } else if (verb == "pref") {
    answer = Pref(runtime, arg);
  } else if (verb == "body") {
    answer = Body(runtime, arg);
  } else {
    answer = {{"error", "unknown question \"" + std::string(verb) + "\"; ask scene, rect, text, pref or body"}};
  }
  // Replaced rather than thrown on: a label may hold bytes that are not UTF-8.
  return answer.dump(-1, ' ', false, Json::error_handler_t::replace);
}

#ifdef __EMSCRIPTEN__

namespace {
engine::Runtime* probed = nullptr;
// Kept outside the functions because the page reads and writes through pointers into them after
// the calls return.
std::string question, lastAnswer;
}  // namespace

// The page writes its question into this buffer, then asks; the answer lives until the next one.
extern "C" EMSCRIPTEN_KEEPALIVE char* busline_probe_question(int bytes) {
  // `bytes` counts the closing zero, so "scene" asks for 6. At least one byte is kept, so the text
  // is terminated even for a size of zero or less. A new call may move the buffer, so an earlier
  // pointer must not be reused.
  question.assign(static_cast<std::size_t>(bytes > 0 ? bytes : 1), '\0');
  return question.data();
}

extern "C" EMSCRIPTEN_KEEPALIVE const char* busline_probe() {
  // Read through c_str to stop at the first zero; the string's own length includes the terminator,
  // and a verb with that byte attached would match nothing.
  const std::string_view q(question.c_str());
  lastAnswer = probed ? AnswerProbe(*probed, q) : R"({"error": "the game has not started"})";
  return lastAnswer.c_str();
}

void AttachTestProbe(engine::Runtime* runtime) {
  // The pointer is borrowed, so the runtime must outlive every later question from the page.
  probed = runtime;
  EM_ASM({
    Module["buslineProbe"] = function(query) {
      const size = lengthBytesUTF8(query) + 1;
      stringToUTF8(query, _busline_probe_question(size), size);
      return JSON.parse(UTF8ToString(_busline_probe()));
    };
  });
}

#else

void AttachTestProbe(engine::Runtime*) {}

#endif

}  // namespace app
