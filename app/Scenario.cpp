/*
 * Plays a JSON scenario against a windowless game and reports how each step went. RunScenarioFile
 * reads and checks the document, then a Runner makes a runtime, applies the preset, loads a scene
 * and hands the steps one by one to RunStep. Steps change state, run frames or read values;
 * readings pass through Read, and expectations compare them in Judge. The steps share one runtime,
 * the captured values, the sound marks and the paths seen so far, so their order matters.
 */
#include "app/Scenario.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <limits>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <ostream>
#include <set>
#include <sstream>

#include "app/Autoplay.h"
#include "app/GameRuntime.h"
#include "app/Headless.h"
#include "app/ScenarioActions.h"
#include "app/ScenarioCheck.h"
#include "app/ScenarioValues.h"
#include "engine/anim/AnimationController.h"
#include "engine/audio/Listener.h"
#include "engine/audio/SoundPlayer.h"
#include "engine/content/Json.h"
#include "engine/content/JsonText.h"
#include "engine/core/Runtime.h"
#include "engine/render/Material.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Texture.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiSystem.h"
#include "game/career/PlayerScript.h"
#include "game/garage/OrbitInput.h"
#include "game/parking/GamePlayParking.h"
#include "game/state/Shared.h"
#include "game/state/SharedStateTable.h"
#include "packages/ads/AdServices.h"
#include "packages/share/ShareBridge.h"
#include "packages/vehicle/VehicleController.h"

namespace app {

namespace {

using json = nlohmann::json;
using namespace scenario;

// ---- Reading values -------------------------------------------------------------------

// A float as the shortest decimal that reads back as the same float: 2.6, not 2.5999999046.
json Number(float f) {
  // Infinity and NaN have no decimal to search for; the JSON library keeps the value and prints it
  // as null.
  if (!std::isfinite(f)) return json(f);
  char text[32];
  // Nine significant digits always identify a float, so six, seven and eight are tried and the
  // plain conversion covers the rest. 16777216 reads back as 16777200 at six digits and 16777220
  // at seven, and holds at eight.
  for (int digits = 6; digits < 9; ++digits) {
    std::snprintf(text, sizeof text, "%.*g", digits, static_cast<double>(f));
    if (std::strtof(text, nullptr) == f) return json(std::strtod(text, nullptr));
  }
  return json(f);
}
json Vector(engine::Vec3 v) { return json::array({Number(v.x), Number(v.y), Number(v.z)}); }

// Writes a scalar in the form ToScalar reads back, so a reading can be compared with what a `set`
// step wrote. Colours are scaled to 255 without rounding, so 0.5 gives 127.5, and null references
// become JSON null. A binding becomes an object with its target and op, which ToScalar does not
// take back.
json ToJson(const engine::FieldScalar& s) {
  return std::visit(
      [](const auto& v) -> json {
        using V = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<V, engine::Vec3>)
          return Vector(v);
        else if constexpr (std::is_same_v<V, engine::Color>)
          return json::array({Number(v.r * 255.0f), Number(v.g * 255.0f), Number(v.b * 255.0f), Number(v.a * 255.0f)});
        else if constexpr (std::is_same_v<V, float>)
          return Number(v);
        else if constexpr (std::is_same_v<V, engine::SceneObject*>)
          return v ? json(v->Path()) : json(nullptr);
        else if constexpr (std::is_same_v<V, engine::Behaviour*>)
          return v ? json(v->Object().Path() + ":" + v->Type().name) : json(nullptr);
        else if constexpr (std::is_same_v<V, engine::Asset*>)
          return v ? json(v->name) : json(nullptr);
        else if constexpr (std::is_same_v<V, engine::OpBinding>)
          return json{{"target", v.target ? v.target->Object().Path() + ":" + v.target->Type().name : ""},
                      {"op", v.op}};
        else
          return json(v);
      },
      s);
}

// An array field stays a JSON array even when it is empty; a single field gives its first item, or
// null when it holds none.
json ToJson(const engine::FieldValue& v) {
  if (!v.array) return v.items.empty() ? json(nullptr) : ToJson(v.items.front());
  json out = json::array();
  for (const auto& item : v.items) out.push_back(ToJson(item));
  return out;
}

// Numbers match within a small tolerance (floats and colour bytes); everything else exactly.
// A tolerance given replaces the small one, as an absolute difference.
bool Matches(const json& expected, const json& found, std::optional<double> tolerance) {
  // Whole numbers on both sides (coins, counts) must be equal: 70005 coins are not 70000.
  if (expected.is_number_integer() && found.is_number_integer() && !tolerance)
    return expected.get<long long>() == found.get<long long>();
  // A whole number against a decimal lands here, so 2 matches 2.0. Without a given tolerance the
  // allowance is 0.0001 up to a value of 1 and then grows with the expected value: 500 allows a
  // difference of 0.05.
  if (expected.is_number() && found.is_number()) {
    const double e = expected.get<double>(), f = found.get<double>();
    return std::fabs(e - f) <= tolerance.value_or(1e-4 * std::max(1.0, std::fabs(e)));
  }
  // The lengths must be equal whatever the tolerance; the tolerance applies to each element on its
  // own.
  if (expected.is_array() && found.is_array()) {
    if (expected.size() != found.size()) return false;
    for (std::size_t i = 0; i < expected.size(); ++i)
      if (!Matches(expected[i], found[i], tolerance)) return false;
    return true;
  }
  // Texts, booleans, null and objects are compared here, and so are values of different kinds: the
  // number 1 equals neither true nor "1".
  return expected == found;
}

// ---- Running --------------------------------------------------------------------------

// The text of an operand for the report: expressions with what they came to.
std::string OperandText(const json& written, const json& resolved) {
  // A plain 5 prints as 5, while an expression that came to 5 prints as it was written, followed
  // by (5).
  if (written == resolved) return resolved.dump();
  return written.dump() + " (" + resolved.dump() + ")";
}

// Holds one run of one document and whatever its steps remember between them. The document must
// have passed ReadScenario, because the handlers use members such as "to" and "op" without testing
// for them. A failed step does not stop the steps after it, but a preset or scene file that cannot
// be applied ends the run. Counters and captures are not reset, so a second run needs a new
// Runner.
class Runner {
public:
  // The clock starts from a fixed time, so a scenario without a clock of its own does not depend
  // on the machine's date.
  Runner(std::string path, json doc, const ScenarioOptions& options, std::ostream& out)
      : path_(std::move(path)), doc_(std::move(doc)), options_(options), out_(out), clock_({2026, 1, 1, 12, 0, 0}) {}

  // The order of the setup matters. Clock, seed and log echo go into the game options before the
  // runtime is made from them; stored keys, shared state and ad settings need that runtime; the
  // scene comes last, so its objects start with the preset in place.
  int Run() {
    const json preset = doc_.value("preset", json::object());
    if (preset.contains("clock")) clock_.Set(*engine::DateTime::ParseIso(preset["clock"].get<std::string>()));

    game_ = QuietOptions(options_.contentDir);
    // Without a seed in the preset 1 is used, so repeated runs of a scenario start from the same
    // seed.
    game_.seed = preset.value("seed", 1u);
    game_.clock = clock_.AsSource();
    game_.echoLog = options_.echoLog;
    StartRuntime();

    out_ << "scenario " << path_ << "\n";
    // A preset that cannot be applied ends the run, since later results would rest on a state the
    // scenario did not ask for.
    if (preset.contains("prefs") && !SetPrefs(preset["prefs"], "preset")) return Finish();
    if (preset.contains("shared") && !SetShared(preset["shared"], "preset")) return Finish();
    if (preset.contains("ads") && !SetAds(preset["ads"], "preset")) return Finish();

    // `sceneFile` wins when the document has both keys. With neither, nothing is loaded here and
    // the steps begin on the runtime as it was made.
    if (doc_.contains("sceneFile")) {
      std::string why;
      if (!LoadSceneFile(*runtime_, doc_["sceneFile"].get<std::string>(), why)) {
        Fail("scene file " + doc_["sceneFile"].get<std::string>(), why);
        return Finish();
      }
      out_ << "  scene file " << doc_["sceneFile"].get<std::string>() << "\n";
    } else if (doc_.contains("scene")) {
      runtime_->GetScenes().LoadNow(doc_["scene"].get<std::string>());
      out_ << "  scene " << doc_["scene"].get<std::string>() << "\n";
    }
    // Prints the warnings of the setup now, so that they do not appear under the first step.
    ReportLog();

    const json& steps = doc_["steps"];
    try {
      for (std::size_t i = 0; i < steps.size(); ++i) {
        // Steps count from 1 in the report; the handler below subtracts 1 again, because positions
        // in a JSON path count from 0.
        step_ = static_cast<int>(i + 1);
        // Cleared once for each top-level step and not inside Repeat, so many failures within one
        // repeat still count as one failed step.
        stepFailed_ = false;
        RunStep(steps[i]);
        ReportLog();
      }
    } catch (const json::exception& e) {
      // A value the checks let through by mistake: still a placed error, never an abort.
      out_ << "scenario " << path_ << ": at /steps/" << step_ - 1 << ": " << e.what() << "\n";
      return 2;
    }
    // The callback sees the runtime as the last step left it, also when steps have failed. It is
    // not called after a failed setup or a JSON error.
    if (options_.afterSteps) options_.afterSteps(*runtime_);
    return Finish();
  }

private:
  int Finish() {
    if (failures_ == 0)
      out_ << "passed: every step and expectation held\n";
    else
      out_ << "FAILED: " << failures_ << " of " << step_ << " steps\n";
    return failures_ == 0 ? 0 : 1;
  }

  // Inside a repeat only failures are printed, with the round and the step of the round.
  void Ok(const std::string& what) {
    if (rounds_.empty()) out_ << "  " << step_ << ". " << what << " ... ok\n";
  }
  // Counts at most one failure for a top-level step, but prints every message. The flag it sets
  // stays up until Run clears it for the next step, and Repeat reads it to end its rounds.
  void Fail(const std::string& what, const std::string& why) {
    if (!stepFailed_) ++failures_;
    stepFailed_ = true;
    out_ << "  " << step_ << ". " << RoundText() << what << " ... FAILED: " << why << "\n";
  }
  // Nested repeats add one piece each, the outermost first, such as "round 2 step 1: round 3 step
  // 4: ". Outside a repeat the text is empty.
  std::string RoundText() const {
    std::string text;
    for (const auto& [round, step] : rounds_)
      text += "round " + std::to_string(round) + " step " + std::to_string(step) + ": ";
    return text;
  }

  // Used by Run and Restart alike. Lines logged while the runtime is being made are skipped,
  // because logSeen_ starts after them. On a restart this also moves the index from the old log to
  // the new one.
  void StartRuntime() {
    runtime_ = MakeGameRuntime(game_);
    logSeen_ = runtime_->GetLog().Lines().size();
  }

  // Warnings and errors of the game reach the report; the rest only with echo.
  void ReportLog() {
    const auto& lines = runtime_->GetLog().Lines();
    // The index also moves past lines that are not printed, so each line is looked at once,
    // however often this is called.
    for (; logSeen_ < lines.size(); ++logSeen_)
      if (lines[logSeen_].level != engine::LogLevel::Info) out_ << "     log: " << lines[logSeen_].text << "\n";
  }

  // The JSON kind chooses the stored type: 5 is stored as an int and 5.0 as a float, so the point
  // matters. Entries are written as they are read, so those before a bad one stay written.
  // Booleans, null and lists are refused.
  bool SetPrefs(const json& values, const std::string& what) {
    auto& prefs = runtime_->GetPrefs();
    for (auto it = values.begin(); it != values.end(); ++it) {
      const json& v = *it;
      if (v.is_number_integer()) {
        // Checked before the conversion, because get<int> would narrow a value such as 3000000000
        // silently and store another number.
        if (!IsInt(v)) {
          Fail(what + " prefs", "\"" + it.key() + "\" is out of the 32-bit range");
          return false;
        }
        prefs.SetInt(it.key(), v.get<int>());
      } else if (v.is_number_float()) {
        if (!IsFloat(v)) {
          Fail(what + " prefs", "\"" + it.key() + "\" is out of the float range");
          return false;
        }
        prefs.SetFloat(it.key(), v.get<float>());
      } else if (v.is_string()) {
        prefs.SetString(it.key(), v.get<std::string>());
      } else {
        Fail(what + " prefs", "\"" + it.key() + "\" needs an int, a float (with a point) or a string");
        return false;
      }
    }
    return true;
  }

  // Finds each variable by name and writes through the typed pointer in its entry. Unlike with
  // stored keys, the type of the variable decides which JSON values are accepted, not the way the
  // number is written. Entries before a bad one stay changed.
  bool SetShared(const json& values, const std::string& what) {
    auto vars = game::SharedVariables(game::Shared(*runtime_));
    for (auto it = values.begin(); it != values.end(); ++it) {
      auto var = std::find_if(vars.begin(), vars.end(), [&](const auto& s) { return s.name == it.key(); });
      if (var == vars.end()) {
        Fail(what + " shared", "no shared variable \"" + it.key() + "\"");
        return false;
      }
      const json& v = *it;
      // The checks come before the write, so a refused value leaves its variable as it was.
      bool ok = std::visit(
          [&](auto* p) {
            using T = std::remove_pointer_t<decltype(p)>;
            if constexpr (std::is_same_v<T, bool>) {
              if (!v.is_boolean()) return false;
            } else if constexpr (std::is_same_v<T, int>) {
              if (!IsInt(v)) return false;
            } else if (!IsFloat(v)) {
              return false;
            }
            *p = v.get<T>();
            return true;
          },
          var->value);
      if (!ok) {
        Fail(what + " shared", "\"" + it.key() + "\" has another type or is out of its range");
        return false;
      }
    }
    return true;
  }

  // Simulation settings of the ad services ("videoFill": false, "rewardedResult": "skipped").
  bool SetAds(const json& values, const std::string& what) {
    auto& ads = packages::AdServices::Of(*runtime_);
    for (auto it = values.begin(); it != values.end(); ++it) {
      std::string why;
      // Configure takes text. A string is passed without its quotes and anything else as its JSON
      // text, so false arrives as the word false.
      const std::string text = it->is_string() ? it->get<std::string>() : it->dump();
      if (!ads.Configure(it.key(), text, why)) {
        Fail(what + " ads", "\"" + it.key() + "\": " + why);
        return false;
      }
      adSettings_[it.key()] = *it;  // the services start so again after a restart
    }
    return true;
  }

  // Finds an object and remembers its path once found, which the `destroyed` reading needs later.
  // A missing object is reported here, so a caller that gets null only has to stop.
  engine::SceneObject* Object(const std::string& path, const std::string& what) {
    engine::SceneObject* o = runtime_->Find(path);
    if (!o)
      Fail(what, "no object at " + path);
    else
      seen_.insert(path);
    return o;
  }

  // Splits "path:Type" at the last colon, so a colon inside the path does no harm. Either lookup
  // reports its own failure, and null then means that the step has already failed.
  engine::Behaviour* BehaviourAt(const std::string& ref, const std::string& what) {
    const auto colon = ref.rfind(':');
    engine::SceneObject* o = Object(ref.substr(0, colon), what);
    if (!o) return nullptr;
    engine::Behaviour* b = o->GetByTypeName(ref.substr(colon + 1));
    if (!b) Fail(what, "no " + ref.substr(colon + 1) + " on " + ref.substr(0, colon));
    return b;
  }

  // A count of zero runs nothing; Drag relies on this when a point is held for a single frame and
  // it asks for none more.
  void RunFrames(long long frames) {
    for (long long i = 0; i < frames; ++i) runtime_->Frame(kHeadlessFrameTime);
  }

  // Carries out one step, whether from the top level or from inside a repeat. Branches that look
  // something up have no else for null, because Object and BehaviourAt have reported the failure
  // by then.
  void RunStep(const json& step) {
    const std::string kind = StepKind(step);
    const json& v = step[kind];
    if (kind == "frames") {
      RunFrames(v.get<long long>());
      Ok("frames " + v.dump());
    } else if (kind == "seconds") {
      // Time becomes whole frames by rounding to the nearest: 0.5 s is 30 frames, and 0.01 s, 0.6
      // of a frame, becomes one.
      RunFrames(std::llround(v.get<double>() / kHeadlessFrameTime));
      Ok("seconds " + v.dump());
    } else if (kind == "press") {
      // Goes to the named button itself. `tap` is the step that sends a pointer through the screen
      // and shows what a finger would hit.
      const std::string what = "press " + v.get<std::string>();
      if (engine::SceneObject* o = Object(v.get<std::string>(), what)) {
        std::string why;
        if (PressButton(*o, why))
          Ok(what);
        else
          Fail(what, why);
      }
    } else if (kind == "call") {
      const std::string what = "call " + v.get<std::string>() + "." + step["op"].get<std::string>();
      if (engine::Behaviour* b = BehaviourAt(v.get<std::string>(), what)) {
        // A step without "arg" passes the default argument. A whole number is passed as an int;
        // any other value has to be a text, or the conversion throws and Run ends the scenario.
        engine::OpArg arg;
        if (step.contains("arg")) {
          if (step["arg"].is_number_integer())
            arg = step["arg"].get<int>();
          else
            arg = step["arg"].get<std::string>();
        }
        if (b->Call(step["op"].get<std::string>(), arg))
          Ok(what);
        else
          Fail(what, "no operation " + step["op"].get<std::string>() + " on " + b->Type().name);
      }
    } else if (kind == "enable" || kind == "disable") {
      const std::string what = kind + " " + v.get<std::string>();
      if (engine::Behaviour* b = BehaviourAt(v.get<std::string>(), what)) {
        b->SetEnabled(kind == "enable");
        Ok(what);
      }
    } else if (kind == "set") {
      SetField(v.get<std::string>(), step["to"]);
    } else if (kind == "move") {
      const std::string what = "move " + v.get<std::string>() + " to " + step["to"].dump();
      if (engine::SceneObject* o = Object(v.get<std::string>(), what)) {
        o->GetTransform().SetPosition(
            {step["to"][0].get<float>(), step["to"][1].get<float>(), step["to"][2].get<float>()});
        Ok(what);
      }
    } else if (kind == "tap") {
      Tap(step);
    } else if (kind == "drag") {
      Drag(step);
    } else if (kind == "screen") {
      SetScreen(step);
      Ok("screen " + v.dump() + (step.contains("safeArea") ? " safe area " + step["safeArea"].dump() : ""));
    } else if (kind == "timeScale") {
      // Later frames are still run with the same frame time, so the number of frames in a
      // `seconds` step does not change with the scale.
      runtime_->GetTime().timeScale = v.get<float>();
      Ok("time scale " + v.dump());
    } else if (kind == "clock") {
      clock_.Set(*engine::DateTime::ParseIso(v.get<std::string>()));
      Ok("clock " + v.get<std::string>());
    } else if (kind == "advanceClock") {
      // Running frames does not touch clock_ in this class; only the preset and the two clock
      // steps move it. It advances by whole seconds, so 1.5 moves it by 2.
      clock_.Advance(std::llround(v.get<double>()));
      Ok("clock +" + v.dump() + " s");
    } else if (kind == "prefs") {
      if (SetPrefs(v, "set")) Ok("set prefs " + v.dump());
    } else if (kind == "shared") {
      if (SetShared(v, "set")) Ok("set shared " + v.dump());
    } else if (kind == "ads") {
      if (SetAds(v, "set")) Ok("set ads " + v.dump());
    } else if (kind == "load") {
      // A text is the name of a scene and a number its index. The load waits for a frame, so a
      // step placed directly after this one still works on the old scene.
      if (v.is_string())
        runtime_->GetScenes().Load(v.get<std::string>());
      else
        runtime_->GetScenes().Load(v.get<int>());
      Ok("load " + v.dump() + " (at the end of the next frame)");
    } else if (kind == "drive") {
      Drive(step);
    } else if (kind == "autoplay") {
      Autoplay(step);
    } else if (kind == "sceneFile") {
      // As a scene load at a frame's end: shared state, stored keys and assets carry over.
      std::string why;
      if (LoadSceneFile(*runtime_, v.get<std::string>(), why))
        Ok("scene file " + v.get<std::string>());
      else
        Fail("scene file " + v.get<std::string>(), why);
    } else if (kind == "restart") {
      Restart();
    } else if (kind == "mark") {
      Mark(v.get<std::string>());
      Ok("mark " + v.get<std::string>());
    } else if (kind == "capture") {
      const std::string name = v.get<std::string>();
      const std::string what = "capture " + name + " from " + step["from"].dump();
      // Read has already reported the failure when it returns nothing, and an earlier capture of
      // the same name then keeps its value.
      if (auto found = Read(step["from"], what)) {
        captures_[name] = *found;
        Ok(what + " = " + found->dump());
      }
    } else if (kind == "repeat") {
      Repeat(step);
    } else if (kind == "expect") {
      Expect(v);
    }
  }

  // ---- Pointers and the screen --------------------------------------------------------

  static engine::Vec2 Point(const json& p) { return {p[0].get<float>(), p[1].get<float>()}; }

  std::string Reaches(engine::Vec2 at) {
    engine::SceneObject* target = engine::UiSystem::Of(*runtime_).TargetAt(at);
    return target ? "reaches " + target->Path() : "reaches nothing";
  }

  // A finger down, a frame, up at the same place, a frame: the pointer routing decides what it hits.
  void Tap(const json& step) {
    const json& v = step["tap"];
    const int id = step.value("pointer", 0);
    engine::Vec2 at;
    std::string what = "tap " + (v.is_string() ? v.get<std::string>() : v.dump());
    if (v.is_string()) {
      engine::SceneObject* o = Object(v.get<std::string>(), what);
      if (!o) return;
      // An object named by path is pressed at the centre of its screen rectangle: x 100 with width
      // 40 gives 120. Something lying over that point may take the press instead, which the report
      // then names.
      const engine::Rect r = engine::ScreenRectOf(*o);
      at = {r.x + r.width / 2, r.y + r.height / 2};
    } else {
      at = Point(v);
    }
    auto& ui = engine::UiSystem::Of(*runtime_);
    engine::SceneObject* target = ui.TargetAt(at);
    // The path is copied before any frame runs, since the press may destroy the object. After the
    // frames the pointer is only tested for null and not followed.
    const std::string reached = target ? target->Path() : "nothing";
    auto& touches = game::OrbitInput::Of(*runtime_).touches;
    ui.PointerDown(id, at);
    // The same finger is listed as a touch without movement for code that reads touches, and
    // removed again at the lift so that it does not remain for later frames.
    touches = {{at, {}}};
    runtime_->Frame(kHeadlessFrameTime);
    ui.PointerUp(id, at);
    touches.clear();
    runtime_->Frame(kHeadlessFrameTime);
    // "reaches" names what the press must land on (null: nothing), as a check of the layout.
    if (step.contains("reaches") && step["reaches"] != (target ? json(reached) : json(nullptr)))
      return Fail(what, "the press reached " + reached + ", not " + step["reaches"].dump());
    Ok(what + " (reaches " + reached + ")");
  }

  // Fingers as the window reports them: each pointer goes down at its first point and moves
  // through the rest, all in the same frames, each point held for `frames` frames; all lift at
  // their last points. The garage's orbit camera sees them as touches, the widgets as pointers.
  void Drag(const json& step) {
    const json& v = step["drag"];
    // One pointer is written as a list of points, several as a list of such lists. The depth of
    // the first entry tells them apart, and a single path is wrapped so that the code below
    // handles lists of paths only.
    const bool many = v[0][0].is_array();
    const json paths = many ? v : json::array({v});
    const long long frames = step.value("frames", 1);
    std::size_t longest = 0;
    for (const json& path : paths) longest = std::max(longest, path.size());
    auto& ui = engine::UiSystem::Of(*runtime_);
    auto& touches = game::OrbitInput::Of(*runtime_).touches;
    std::string what = "drag " + std::to_string(paths.size()) + (paths.size() == 1 ? " pointer" : " pointers");
    // Worked out before any pointer goes down, so the report names what lay under each starting
    // point.
    for (std::size_t p = 0; p < paths.size(); ++p) what += (p == 0 ? " (" : ", ") + Reaches(Point(paths[p][0]));
    what += ")";
    std::vector<engine::Vec2> last(paths.size());
    for (std::size_t i = 0; i < longest; ++i) {
      touches.clear();
      for (std::size_t p = 0; p < paths.size(); ++p) {
        // A pointer with fewer points than the longest path rests at its last one. With 2 points
        // beside a path of 4, the indices used are 0, 1, 1 and 1.
        const engine::Vec2 at = Point(paths[p][std::min(i, paths[p].size() - 1)]);
        if (i == 0)
          ui.PointerDown(static_cast<int>(p), at);
        else
          ui.PointerMove(static_cast<int>(p), at);
        // The movement is the way from the previous point, and zero on the first pass, where the
        // pointer is only pressed.
        touches.push_back({at, i == 0 ? engine::Vec2{} : engine::Vec2{at.x - last[p].x, at.y - last[p].y}});
        last[p] = at;
      }
      runtime_->Frame(kHeadlessFrameTime);
      // A held point must not report its movement again. A step of 10 held for three frames would
      // otherwise count as 30; this way the first frame has the 10 and the other two have none.
      for (auto& t : touches) t.deltaPosition = {};
      RunFrames(frames - 1);
    }
    touches.clear();
    // The lifts are sent after the last held frame, and the frame below lets the game act on them
    // before the next step looks.
    for (std::size_t p = 0; p < paths.size(); ++p) ui.PointerUp(static_cast<int>(p), last[p]);
    runtime_->Frame(kHeadlessFrameTime);
    Ok(what);
  }

  void SetScreen(const json& step) {
    // The whole step is kept so that Restart can apply it to the new runtime. Sides missing from
    // the safe area count as 0, so a step without one also clears an area set earlier.
    screen_ = step;
    auto& ui = engine::UiSystem::Of(*runtime_);
    ui.SetScreenSize(step["screen"][0].get<int>(), step["screen"][1].get<int>());
    const json area = step.value("safeArea", json::object());
    ui.SetSafeArea(
        {area.value("left", 0.0f), area.value("right", 0.0f), area.value("top", 0.0f), area.value("bottom", 0.0f)});
  }

  // ---- Fields, runs and rounds --------------------------------------------------------

  // A field's new value from JSON, as the scenario writes what it reads: references as paths,
  // assets as names, colours as bytes, vectors as [x, y, z].
  std::string ToScalar(const engine::FieldInfo& f, const json& v, engine::FieldScalar& out) {
    using engine::FieldKind;
    // Each case returns an empty text on success, or the reason with `out` left unchanged.
    // SetField puts the field's name or the item's number in front of the reason.
    switch (f.kind) {
      case FieldKind::Bool:
        if (!v.is_boolean()) return "needs true or false";
        out = v.get<bool>();
        return {};
      case FieldKind::Int:
        if (!IsInt(v)) return "needs a 32-bit whole number";
        out = v.get<int>();
        return {};
      case FieldKind::Float:
        if (!IsFloat(v)) return "needs a number within float range";
        out = v.get<float>();
        return {};
      case FieldKind::String:
        if (!v.is_string()) return "needs a text";
        out = v.get<std::string>();
        return {};
      case FieldKind::Vec3:
        if (!(v.is_array() && v.size() == 3 && std::all_of(v.begin(), v.end(), IsFloat))) return "needs [x, y, z]";
        out = engine::Vec3{v[0].get<float>(), v[1].get<float>(), v[2].get<float>()};
        return {};
      case FieldKind::Color:
        if (!(v.is_array() && v.size() == 4 &&
              std::all_of(v.begin(), v.end(), [](const json& c) { return InRange(c, 0, 255); })))
          return "needs [r, g, b, a] bytes from 0 to 255";
        // Undoes the scaling in ToJson: 255 becomes 1 and 51 becomes 0.2.
        out = engine::Color{v[0].get<float>() / 255, v[1].get<float>() / 255, v[2].get<float>() / 255,
                            v[3].get<float>() / 255};
        return {};
      case FieldKind::Object:
        if (v.is_null()) {
          // The cast names the pointer type, because the scalar can hold several kinds of pointer
          // and a bare nullptr would not say which is meant.
          out = static_cast<engine::SceneObject*>(nullptr);
          return {};
        }
        if (!v.is_string()) return "needs the path of an object or null";
        // Uses Find instead of Object, since the caller reports the failure. A path that appears
        // only as a new value therefore does not count as seen for `destroyed`.
        if (auto* o = runtime_->Find(v.get<std::string>())) {
          out = o;
          return {};
        }
        return "no object at " + v.get<std::string>();
      case FieldKind::Behaviour: {
        if (v.is_null()) {
          out = static_cast<engine::Behaviour*>(nullptr);
          return {};
        }
        if (!IsBehaviourRef(v)) return "needs \"path:Type\" of a behaviour or null";
        const std::string ref = v.get<std::string>();
        const auto colon = ref.rfind(':');
        auto* o = runtime_->Find(ref.substr(0, colon));
        auto* b = o ? o->GetByTypeName(ref.substr(colon + 1)) : nullptr;
        if (!b) return "no " + ref;
        out = b;
        return {};
      }
      case FieldKind::Asset: {
        if (v.is_null()) {
          out = static_cast<engine::Asset*>(nullptr);
          return {};
        }
        // Assets are found by type and name together, so a field that does not tell its asset type
        // can be set to null but not to a name.
        if (!v.is_string() || f.refType.empty())
          return "needs the name of a " + (f.refType.empty() ? "known asset" : f.refType);
        if (auto* a = runtime_->GetAssets().Find(f.refType, v.get<std::string>())) {
          out = a;
          return {};
        }
        return "no " + f.refType + " \"" + v.get<std::string>() + "\"";
      }
      case FieldKind::Binding: return "operation bindings are set in scene data only";
    }
    return "cannot be set";
  }

  // Splits "path:Type.field" at the last dot, converts every item with ToScalar and then gives the
  // whole value to the field's setter in one call. A bad item returns before that call, so the
  // field never ends up half changed.
  void SetField(const std::string& target, const json& to) {
    const std::string what = "set " + target + " to " + to.dump();
    const auto dot = target.rfind('.');
    engine::Behaviour* b = BehaviourAt(target.substr(0, dot), what);
    if (!b) return;
    const std::string name = target.substr(dot + 1);
    const engine::FieldInfo* f = b->Type().Field(name);
    if (!f) {
      // Tells a name that exists but cannot be set from one that does not exist at all.
      if (b->Type().Readable(name)) return Fail(what, b->Type().name + "." + name + " is for reading only");
      return Fail(what, b->Type().name + " has no field " + name);
    }
    engine::FieldValue value{f->array, {}};
    // A single value is wrapped as a list of one, so both forms go through the same loop.
    const json items = f->array ? to : json::array({to});
    if (f->array && !to.is_array()) return Fail(what, name + " is an array: it needs [...]");
    for (std::size_t i = 0; i < items.size(); ++i) {
      engine::FieldScalar s;
      const std::string why = ToScalar(*f, items[i], s);
      if (!why.empty()) return Fail(what, (f->array ? "item " + std::to_string(i) + " " : name + " ") + why);
      value.items.push_back(std::move(s));
    }
    // The setter can still refuse the value; an empty text from it means that the value was taken.
    const std::string why = f->set(*b, value);
    if (why.empty())
      Ok(what);
    else
      Fail(what, why);
  }

  // The run ends as the process would (the store saved and closed); a fresh run starts on the
  // same stored data and opens the main menu. Everything the old run recorded is gone.
  void Restart() {
    const std::string what = "restart";
    // Saved first, so that the values copied below include the latest changes.
    runtime_->GetPrefs().Save();
    auto* stored = dynamic_cast<engine::MemoryPrefsStorage*>(&runtime_->GetPrefs().Storage());
    // The copy is made while the storage still exists, as it goes with the runtime. A storage that
    // is not the in-memory kind gives an empty set, and the fresh run then starts without stored
    // keys.
    game_.storedPrefs = stored ? stored->values : decltype(game_.storedPrefs){};
    // The old runtime is destroyed before the new one is made, so the two never exist side by
    // side.
    runtime_.reset();
    StartRuntime();
    // Marks are keyed by serials of objects that are gone. Captures are kept, so a scenario can
    // compare values from before and after the restart.
    marks_.clear();
    std::string why;
    // Ad and screen settings belong to the runtime that has just ended, so they are applied again,
    // and before the first scene opens. SetAds reports its own failure.
    if (!adSettings_.empty() && !SetAds(json(adSettings_), "restart")) return;
    if (screen_.is_object()) SetScreen(screen_);
    if (OpenFirstScene(*runtime_, std::nullopt, why))
      Ok(what + " (store saved and closed; a fresh run opens " + runtime_->GetScenes().ActiveName() + ")");
    else
      Fail(what, why);
  }

  // The one-shots every sound player has played so far, to count later ones from.
  void Mark(const std::string& name) {
    // Marking again under the same name replaces the old counts.
    auto& counts = marks_[name];
    counts.clear();
    std::vector<engine::SceneObject*> objects;
    for (engine::Scene* s : {&runtime_->ActiveScene(), &runtime_->KeptScene()})
      for (std::size_t i = 0; i < s->RootCount(); ++i) objects.push_back(&s->Root(i));
    // A work list takes the place of recursion and reaches every object below the roots of both
    // scenes. The order of the visits does not matter, because the counts go into a map.
    while (!objects.empty()) {
      engine::SceneObject* o = objects.back();
      objects.pop_back();
      // Keyed by serial and not by path, so two objects that share a path keep separate counts.
      if (auto* player = o->Get<engine::SoundPlayer>()) counts[o->Serial()] = player->OneShotsPlayed();
      for (std::size_t i = 0; i < o->ChildCount(); ++i) objects.push_back(&o->Child(i));
    }
  }

  // The steps of one round, `repeat` times; the first round with a failure is the last.
  void Repeat(const json& step) {
    const int rounds = step["repeat"].get<int>();
    const json& steps = step["steps"];
    const bool memory = step.value("memory", false);
    // Taken before the first round, so the figure after the last one shows what the rounds added.
    const auto before = ResidentMegabytes();
    int round = 1;
    // The flag is tested between rounds, so the remaining steps of a failing round still run. The
    // counter ends one past the last round played: a failure in round 3 leaves it at 4, and the
    // message below subtracts 1.
    for (; round <= rounds && !stepFailed_; ++round)
      for (std::size_t i = 0; i < steps.size(); ++i) {
        // The entry is there only while the inner step runs. It silences Ok and gives Fail its
        // position; once it is removed, the closing line of an outermost repeat prints normally.
        rounds_.emplace_back(round, static_cast<int>(i + 1));
        RunStep(steps[i]);
        rounds_.pop_back();
        ReportLog();
      }
    const std::string what = "repeat " + std::to_string(rounds) + " x " + std::to_string(steps.size()) +
                             (steps.size() == 1 ? " step" : " steps");
    if (stepFailed_) {
      out_ << "     stopped after round " << round - 1 << " of " << rounds << "\n";
    } else {
      Ok(what);
    }
    // The memory line is for information only: it has no limit, cannot fail the step, and is
    // printed after a failed round too.
    if (memory) {
      const auto after = ResidentMegabytes();
      std::ostringstream line;
      line.setf(std::ios::fixed);
      line.precision(1);
      if (before && after)
        line << "     memory: resident " << *before << " MB before, " << *after << " MB after";
      else
        line << "     memory: this system does not tell the resident size";
      out_ << line.str() << "\n";
    }
  }

  // The autopilot drives the vehicle through the points; the step holds when it arrives in time.
  void Drive(const json& step) {
    const std::string path = step["drive"].get<std::string>();
    const std::string what = "drive " + path + " through " + step["through"].dump();
    engine::SceneObject* o = Object(path, what);
    if (!o) return;
    auto* vehicle = o->Get<packages::VehicleController>();
    if (!vehicle) return Fail(what, "no VehicleController on " + path);
    std::vector<engine::Vec3> points;
    for (const json& p : step["through"]) points.push_back({p[0].get<float>(), p[1].get<float>(), p[2].get<float>()});
    vehicle->StartAutopilot(std::move(points), step["speed"].get<float>());
    // The time limit becomes a number of frames, so 30 s allows 1800.
    const auto limit = std::llround(step["seconds"].get<double>() / kHeadlessFrameTime);
    long long frames = 0;
    // Arrival is tested before each frame, so a vehicle that has already arrived takes no frames.
    // The test after the loop still accepts an arrival in the very last frame allowed.
    for (; frames < limit && !vehicle->AutopilotArrived(); ++frames) runtime_->Frame(kHeadlessFrameTime);
    if (vehicle->AutopilotArrived()) {
      std::ostringstream took;
      took << what << " (" << static_cast<double>(frames) * kHeadlessFrameTime << " s)";
      Ok(took.str());
    } else {
      const engine::Vec3 at = o->GetTransform().Position();
      std::ostringstream where;
      where << "not there after " << step["seconds"].get<double>() << " s; the vehicle is at [" << at.x << ", " << at.y
            << ", " << at.z << "]";
      // Without this the vehicle would go on driving through the later steps of the scenario.
      vehicle->StopAutopilot();
      Fail(what, where.str());
    }
  }

  // Plays the level from the current state (entering it first when no level of that kind is
  // loaded); holds when it completes within the time.
  void Autoplay(const json& step) {
    std::string why;
    const AutoplayLevel level = *ParseAutoplayLevel(step["autoplay"].get<std::string>(), why);
    const std::string what = "autoplay " + level.Name();
    const bool career = level.mode == AutoplayLevel::Mode::Career;
    // The component found in the running game tells whether a level of this mode is loaded:
    // PlayerScript for career, GamePlayParking otherwise.
    const bool loaded = career ? runtime_->FindComponent<game::PlayerScript>() != nullptr
                               : runtime_->FindComponent<game::GamePlayParking>() != nullptr;
    const game::SharedState& shared = game::Shared(*runtime_);
    const int current = career ? shared.MainMenu.LevelNumber : shared.MainMenu.levelNo;
    // With no level of this mode loaded, the wanted one is entered. If it is loaded already, play
    // goes on from its present state, keeping what earlier steps arranged. A different level
    // number fails the step instead of replacing the level.
    if (!loaded)
      EnterLevel(*runtime_, level);
    else if (current != level.number)
      return Fail(what, std::string("the loaded level is ") + (career ? "MainMenu.LevelNumber " : "MainMenu.levelNo ") +
                            std::to_string(current));
    AutoplaySettings settings;
    settings.seconds = step.value("seconds", settings.seconds);
    std::ostringstream events;
    const AutoplayResult result = PlayLevel(*runtime_, level, settings, events);
    // Written straight to the report, so the events of a level appear even inside a repeat, where
    // Ok prints nothing.
    out_ << events.str();
    std::ostringstream took;
    took << what << " (" << result.Seconds() << " s, coins " << result.coinsBefore << " -> " << result.coinsAfter
         << ")";
    if (result.completed)
      Ok(took.str());
    else
      Fail(took.str(), result.why);
  }

  // ---- Readings and expectations ------------------------------------------------------

  // What the expectation's key names, for the report.
  static std::string Target(const json& e, const std::string& kind) {
    // The dump covers targets that are not texts, such as a build index or a list of calls.
    std::string target = e[kind].is_string() ? e[kind].get<std::string>() : e[kind].dump();
    if (e.contains("parameter") && e["parameter"].is_string())
      target += " parameter " + e["parameter"].get<std::string>();
    if (e.contains("property") && e["property"].is_string()) target += " " + e["property"].get<std::string>();
    if (e.contains("since") && e["since"].is_string()) target += " since " + e["since"].get<std::string>();
    return target;
  }

  // The value an expectation or a capture reads, in the form expectations write it; nothing
  // (after the failure is reported) when there is nothing to read.
  std::optional<json> Read(const json& e, const std::string& what) {
    // `expect` and `capture` both read through here, so a captured value can later stand as an
    // operand. Kinds are tested one after another, and whatever is left at the end is read as
    // `share`.
    const std::string kind = ExpectKind(e);
    const std::string target = e[kind].is_string() ? e[kind].get<std::string>() : std::string();
    const std::string property = e.value("property", std::string());

    if (kind == "pref") {
      // Floats go through Number, so a stored 0.1 reads as 0.1. For an absent key, only an
      // `equals` with a text makes the default an empty text; a capture reads 0.
      if (auto v = runtime_->GetPrefs().Value(target))
        return std::visit(
            [](const auto& x) {
              if constexpr (std::is_same_v<std::decay_t<decltype(x)>, float>)
                return Number(x);
              else
                return json(x);
            },
            *v);
      // An absent key reads as the type's default, as the game sees it.
      return e.contains("equals") && e["equals"].is_string() ? json("") : json(0);
    }
    if (kind == "shared") {
      auto vars = game::SharedVariables(game::Shared(*runtime_));
      auto var = std::find_if(vars.begin(), vars.end(), [&](const auto& s) { return s.name == target; });
      if (var == vars.end()) return Failed(what, "no shared variable \"" + target + "\"");
      return std::visit(
          [](auto* p) {
            if constexpr (std::is_same_v<std::decay_t<decltype(*p)>, float>)
              return Number(*p);
            else
              return json(*p);
          },
          var->value);
    }
    if (kind == "active" || kind == "activeSelf") {
      engine::SceneObject* o = Object(target, what);
      if (!o) return std::nullopt;
      return json(kind == "active" ? o->ActiveInHierarchy() : o->ActiveSelf());
    }
    if (kind == "enabled") {
      engine::Behaviour* b = BehaviourAt(target, what);
      if (!b) return std::nullopt;
      return json(b->Enabled());
    }
    if (kind == "destroyed") {
      // Uses Find because a missing object is the hoped-for result here and not a failure. An
      // object that is only waiting to be destroyed counts as destroyed already.
      engine::SceneObject* o = runtime_->Find(target);
      if (o && !o->IsDestroyPending()) {
        seen_.insert(target);
        return json(false);
      }
      // Without this test a misspelt path would pass as a destroyed object.
      if (!seen_.count(target))
        return Failed(what, "no object was ever seen at " + target + " (a step or expectation names it first)");
      return json(true);
    }
    if (kind == "text" || kind == "value") {
      engine::SceneObject* o = Object(target, what);
      if (!o) return std::nullopt;
      const char* const names[] = {"text", "value", "fillAmount", "isOn"};
      // `text` accepts only a field of that name. `value` tries the other three in this order,
      // each across all components, so a fillAmount on a later component is taken before an isOn
      // on an earlier one.
      for (const char* name : names) {
        if (kind == "text" && std::string_view(name) != "text") continue;
        if (kind == "value" && std::string_view(name) == "text") continue;
        for (const auto& c : o->Components())
          if (const engine::FieldInfo* f = c->Type().Field(name)) return ToJson(f->get(*c));
      }
      return Failed(what, "nothing on " + target + " has a " + kind);
    }
    if (kind == "field") {
      const auto dot = target.rfind('.');
      // The last dot has to come after the first colon. In "A.B:Type" the only dot belongs to the
      // path, so no field is named and the reading fails.
      if (dot == std::string::npos || target.find(':') == std::string::npos || dot < target.find(':'))
        return Failed(what, "field needs \"path:Type.field\"");
      engine::Behaviour* b = BehaviourAt(target.substr(0, dot), what);
      if (!b) return std::nullopt;
      const std::string name = target.substr(dot + 1);
      const engine::FieldInfo* f = b->Type().Field(name);
      // Values that are for reading only are accepted here, although SetField refuses them.
      if (!f) f = b->Type().Readable(name);
      if (!f) return Failed(what, b->Type().name + " has no field " + name);
      return ToJson(f->get(*b));
    }
    if (kind == "material") {
      auto* m = runtime_->GetAssets().Find<engine::Material>(target);
      if (!m) return Failed(what, "no material " + target);
      if (property == "mainTexture") return m->mainTexture ? json(m->mainTexture->name) : json(nullptr);
      if (m->HasColor(property)) return ToJson(engine::FieldScalar(m->GetColor(property)));
      if (m->HasFloat(property)) return Number(m->GetFloat(property));
      // A property the material does not have reads as null and does not fail, so a scenario can
      // expect it to be missing.
      return json(nullptr);
    }
    if (kind == "transform") {
      engine::SceneObject* o = Object(target, what);
      if (!o) return std::nullopt;
      const engine::Transform& t = o->GetTransform();
      // "position.y" asks for one component: the second character from the end is a dot and the
      // last names the axis. The length test keeps the index inside the text.
      const bool component = property.size() > 2 && property[property.size() - 2] == '.';
      const std::string name = component ? property.substr(0, property.size() - 2) : property;
      engine::Vec3 v = name == "position"        ? t.Position()
                       : name == "localPosition" ? t.LocalPosition()
                       : name == "rotation"      ? t.EulerAngles()
                       : name == "localRotation" ? t.LocalEulerAngles()
                       : name == "scale"         ? t.LossyScale()
                                                 : t.LocalScale();
      // Angles come out of the maths library, whose last bits differ between builds: a
      // ten-thousandth of a degree keeps reports the same everywhere.
      if (name == "rotation" || name == "localRotation") {
        // Rounds to four decimals and folds a full turn onto zero, so 359.99998 and 0.00001 both
        // read as 0. The comparison with 0 also turns a negative zero into a plain one.
        auto snap = [](float a) {
          const float r = std::round(a * 1e4f) / 1e4f;
          return r == 360 || r == 0 ? 0.0f : r;
        };
        v = {snap(v.x), snap(v.y), snap(v.z)};
      }
      if (!component) return Vector(v);
      return Number(property.back() == 'x' ? v.x : property.back() == 'y' ? v.y : v.z);
    }
    if (kind == "animator") {
      engine::SceneObject* o = Object(target, what);
      if (!o) return std::nullopt;
      auto* animator = o->Get<engine::AnimationController>();
      if (!animator) return Failed(what, "no AnimationController on " + target);
      if (!animator->controller) return Failed(what, "the AnimationController on " + target + " has no controller");
      if (e.contains("parameter")) {
        const std::string name = e["parameter"].get<std::string>();
        if (animator->controller->FindParameter(name) < 0) {
          // The failure lists the parameters that do exist, which makes a misspelt name easy to
          // spot.
          std::vector<std::string> names;
          for (const auto& p : animator->controller->parameters) names.push_back(p.name);
          return Failed(what, "no parameter \"" + name + "\"; " + animator->controller->name + " has " +
                                  (names.empty() ? "none" : Joined(names)));
        }
        // Parameters are read as booleans only, whatever the expectation compares them with.
        return json(animator->GetBool(name));
      }
      if (property == "state") return json(std::string(animator->CurrentState()));
      return Number(property == "stateTime" ? animator->StateTime() : animator->NormalizedTime());
    }
    if (kind == "sound") {
      engine::SceneObject* o = Object(target, what);
      if (!o) return std::nullopt;
      auto* player = o->Get<engine::SoundPlayer>();
      if (!player) return Failed(what, "no SoundPlayer on " + target);
      if (property == "playing") return json(player->IsPlaying());
      if (property == "paused") return json(player->IsPaused());
      if (property == "clip") return player->clip ? json(player->clip->name) : json(nullptr);
      if (property == "volume") return Number(player->volume);
      if (property == "mute") return json(player->mute);
      // Counting starts from zero without `since`, and also for a player the mark did not record,
      // such as one created later. With 3 one-shots at the mark and 5 now, the reading is 2.
      int from = 0;
      if (e.contains("since")) {
        const auto& counts = marks_[e["since"].get<std::string>()];
        if (auto it = counts.find(o->Serial()); it != counts.end()) from = it->second;
      }
      return json(player->OneShotsPlayed() - from);
    }
    if (kind == "listener") return Number(engine::Listener::Of(*runtime_).volume);
    if (kind == "time") {
      const engine::Time& time = runtime_->GetTime();
      if (target == "timeScale") return Number(time.timeScale);
      if (target == "time") return json(time.time);
      if (target == "unscaledTime") return json(time.unscaledTime);
      return json(time.frameCount);
    }
    if (kind == "render") {
      const engine::RenderSettings& r = engine::RenderSettings::Of(*runtime_);
      if (target == "fog") return json(r.fog);
      if (target == "fogColor") return ToJson(engine::FieldScalar(r.fogColor));
      if (target == "fogMode") return json(std::string(engine::FogModeName(r.fogMode)));
      if (target == "fogDensity") return Number(r.fogDensity);
      if (target == "fogStartDistance") return Number(r.fogStartDistance);
      if (target == "fogEndDistance") return Number(r.fogEndDistance);
      if (target == "ambientLight") return ToJson(engine::FieldScalar(r.ambientLight));
      return r.skybox ? json(r.skybox->name) : json(nullptr);
    }
    if (kind == "scene") return json(runtime_->GetScenes().ActiveName());
    if (kind == "buildIndex") return json(runtime_->GetScenes().ActiveBuildIndex());
    // Counts in the log of the present runtime, so lines from before a restart are not included.
    if (kind == "log") return json(runtime_->GetLog().Count(target));
    if (kind == "link") {
      // "*" counts every link opened so far; any other text counts only the links exactly equal to
      // it.
      const auto& opened = runtime_->GetLinks().Opened();
      return json(target == "*" ? opened.size()
                                : static_cast<std::size_t>(std::count(opened.begin(), opened.end(), target)));
    }
    if (kind == "ads") {
      auto& ads = packages::AdServices::Of(*runtime_);
      if (target == "visible") return json(ads.VisibleBanners());
      return json(ads.CountCalls(target));
    }
    // share
    auto& share = packages::ShareBridge::Of(*runtime_);
    if (target == "calls") return json(share.Calls());
    if (target == "notices") return json(share.Notices());
    // Without a recorder the clipboard reads as an empty list, not as a failure.
    if (target == "clipboard") return share.Recorded() ? json(share.Recorded()->Texts()) : json::array();
    return json(static_cast<std::size_t>(std::count(share.Calls().begin(), share.Calls().end(), target)));
  }

  // Reports the failure and gives back nothing in one expression, so that Read can leave with a
  // single return.
  std::optional<json> Failed(const std::string& what, const std::string& why) {
    Fail(what, why);
    return std::nullopt;
  }

  // One comparison of an expectation: the name of its operator, and its value after expressions
  // have been worked out.
  struct Operand {
    std::string op;
    json value;
  };
  // The operands with their expressions worked out, and their text for the report; false with
  // the reason when an expression cannot be worked out.
  bool Operands(const json& e, std::string& what, std::vector<Operand>& operands, std::string& why) {
    for (const char* op : kOperands) {
      if (!e.contains(op)) continue;
      auto value = ResolveExpressions(e[op], captures_, why);
      const std::string text = value ? OperandText(e[op], *value) : e[op].dump();
      // The text is added before the result is tested, so a failed expression appears in the
      // report as it was written. An operator other than the three named here prints as "in",
      // which suits the two ends of `between`.
      what += std::string(op) == "equals"    ? " = " + text
              : std::string(op) == "less"    ? " < " + text
              : std::string(op) == "greater" ? " > " + text
                                             : " in " + text;
      if (!value) return false;
      operands.push_back({op, *value});
    }
    if (e.contains("tolerance")) what += " within " + e["tolerance"].dump();
    return true;
  }
  // Wants only the text, for a failure that happens while reading. The operands and the reason are
  // dropped, because Judge works them out again and reports an expression that fails.
  std::string Described(const json& e, std::string what) {
    std::vector<Operand> operands;
    std::string why;
    Operands(e, what, operands, why);
    return what;
  }

  // Every operand against what was found; the first that does not hold says why.
  void Judge(const json& e, const std::string& kind, std::string what, const json& found) {
    std::vector<Operand> operands;
    std::string problem;
    if (!Operands(e, what, operands, problem)) return Fail(what, problem);
    const std::optional<double> tolerance =
        e.contains("tolerance") ? std::optional<double>(e["tolerance"].get<double>()) : std::nullopt;
    const std::string property = e.value("property", std::string());
    // Only whole rotations are compared as angles between orientations; "rotation.y" does not
    // match here and is compared as a plain number.
    const bool rotation = kind == "transform" && (property == "rotation" || property == "localRotation");
    for (const auto& [op, value] : operands) {
      std::string why;
      if (op == "equals") {
        // Different Euler angles can mean one rotation: [0, 360, 0] and [0, 0, 0] differ by 360 as
        // numbers but by nothing as rotations. The difference is therefore measured in degrees,
        // with 0.01 allowed unless the expectation gives a tolerance.
        if (rotation && value.is_array() && value.size() == 3 && std::all_of(value.begin(), value.end(), IsFloat)) {
          const double degrees = RotationApart(value, found);
          if (degrees > tolerance.value_or(0.01))
            why = "expected " + value.dump() + ", found " + found.dump() + " (" + Rounded(degrees) + " degrees apart)";
        } else if (!Matches(value, found, tolerance)) {
          why = "expected " + value.dump() + ", found " + found.dump();
        }
      } else if (!found.is_number()) {
        why = op + " needs a number; found " + found.dump();
      } else if (!value.is_number() &&
                 !(value.is_array() && value.size() == 2 && value[0].is_number() && value[1].is_number())) {
        // The kind is tested after the expressions are worked out, as a captured value may be a
        // text, a list or null.
        why = op + " needs numbers; it came to " + value.dump();
      } else {
        // `less` and `greater` exclude their bound, while `between` includes both ends. The tests
        // are negated comparisons, so a NaN reading fails every one of them.
        const double f = found.get<double>();
        if (op == "less" && !(f < value.get<double>()))
          why = "expected below " + value.dump() + ", found " + found.dump();
        else if (op == "greater" && !(f > value.get<double>()))
          why = "expected above " + value.dump() + ", found " + found.dump();
        else if (op == "between" && !(f >= value[0].get<double>() && f <= value[1].get<double>()))
          why = "expected from " + value[0].dump() + " to " + value[1].dump() + ", found " + found.dump();
      }
      if (!why.empty()) return Fail(what, why);
    }
    Ok(what);
  }

  // Degrees between two rotations given as Euler angles, precise for small angles too.
  static double RotationApart(const json& a, const json& b) {
    // Two rotations are at most 180 degrees apart, so 360 marks a reading that is no rotation at
    // all.
    if (!b.is_array() || b.size() != 3) return 360;
    const engine::Quat p = engine::Quat::Euler(a[0].get<float>(), a[1].get<float>(), a[2].get<float>());
    const engine::Quat q = engine::Quat::Euler(b[0].get<float>(), b[1].get<float>(), b[2].get<float>());
    // A quaternion and its negative stand for the same rotation, so the distance is taken to both
    // and the shorter one counts.
    auto apart = [&](double sign) {
      const double x = p.x - sign * q.x, y = p.y - sign * q.y, z = p.z - sign * q.z, w = p.w - sign * q.w;
      return std::sqrt(x * x + y * y + z * z + w * w);
    };
    const double chord = std::min(apart(1), apart(-1));
    // Unit quaternions of rotations an angle a apart lie 2 sin(a/4) from each other, which this
    // line turns round. For 90 degrees the chord is about 0.765, half of it gives an arcsine of
    // 22.5 degrees, and four times that is 90. The min keeps rounding from pushing the argument
    // above 1.
    return 4 * std::asin(std::min(1.0, chord / 2)) * 180 / 3.14159265358979323846;
  }
  static std::string Rounded(double v) {
    std::ostringstream text;
    text.setf(std::ios::fixed);
    text.precision(3);
    text << v;
    return text.str();
  }

  // The wanted calls must appear in this order, but others may lie between them. Each search
  // starts after the previous hit, so a name wanted twice needs two calls: [a, a] against [a, b]
  // fails with a missing.
  bool InOrder(const std::vector<std::string>& calls, const std::vector<std::string>& wanted, std::string& missing) {
    std::size_t at = 0;
    for (const auto& want : wanted) {
      auto it = std::find(calls.begin() + static_cast<std::ptrdiff_t>(at), calls.end(), want);
      if (it == calls.end()) {
        missing = want;
        return false;
      }
      at = static_cast<std::size_t>(it - calls.begin()) + 1;
    }
    return true;
  }

  // Three forms are settled first: lists of calls in order, the absence of a stored key, and the
  // present scene. Other kinds are read once and go to Judge with their operands. A counted kind
  // with neither a count nor an operand holds when the count is above zero.
  void Expect(const json& e) {
    const std::string kind = ExpectKind(e);
    const std::string target = Target(e, kind);
    const std::string what = "expect " + kind + " " + target;

    if ((kind == "ads" || kind == "share") && e[kind].is_array()) {
      const std::string line =
          "expect " + std::string(kind == "ads" ? "ad" : "share") + " calls in order " + e[kind].dump();
      std::string missing;
      const auto wanted = e[kind].get<std::vector<std::string>>();
      const bool held = kind == "ads" ? packages::AdServices::Of(*runtime_).CalledInOrder(wanted, &missing)
                                      : InOrder(packages::ShareBridge::Of(*runtime_).Calls(), wanted, missing);
      if (held)
        Ok(line);
      else
        Fail(line, "not called in this order: " + missing);
      return;
    }
    if (kind == "pref" && e.contains("absent")) {
      // Absence needs HasKey, because Read gives a default for a missing key and could not tell a
      // stored 0 from none.
      const bool absent = !runtime_->GetPrefs().HasKey(e[kind].get<std::string>());
      const std::string line = what + (e["absent"] == true ? " is absent" : " is stored");
      if (absent == e["absent"].get<bool>())
        Ok(line);
      else if (absent)
        Fail(line, "it is not stored");
      else
        Fail(line, "it is stored: " + Read(e, what)->dump());
      return;
    }
    if (kind == "scene" || kind == "buildIndex") {
      // For these two kinds Read always returns a value, so the result can be used without a test.
      json found = *Read(e, what);
      if (Matches(e[kind], found, std::nullopt))
        Ok(what);
      else
        Fail(what, "expected " + e[kind].dump() + ", found " + found.dump());
      return;
    }
    // Described adds the operands to the text of a failed reading. Judge later gets the bare text,
    // since it adds them itself and they would otherwise appear twice.
    const auto found = Read(e, IsCountKind(kind) ? what : Described(e, what));
    if (!found) return;
    // These targets read as lists and not as counts, so `equals` compares the whole list.
    const bool list = (kind == "ads" && target == "visible") ||
                      (kind == "share" && (target == "calls" || target == "notices" || target == "clipboard"));
    if (!IsCountKind(kind) || list) return Judge(e, kind, what, *found);
    // A text to count: an exact count, a comparison, or at least once.
    if (e.contains("count")) return Judge(json{{"equals", e["count"]}}, kind, what + " (count)", *found);
    if (std::any_of(std::begin(kOperands), std::end(kOperands), [&](const char* op) { return e.contains(op); }))
      return Judge(e, kind, what + " (count)", *found);
    if (found->get<long long>() > 0) return Ok(what);
    // From here on the count is zero, and the kind only decides which reason is printed; the last
    // line is the one for links.
    if (kind == "log") return Fail(what, "no log line contains it");
    if (kind == "ads") return Fail(what, "no such ad call");
    if (kind == "share")
      return Fail(what, "no such share call; calls: " + json(packages::ShareBridge::Of(*runtime_).Calls()).dump());
    Fail(what, "not opened; opened: " + json(runtime_->GetLinks().Opened()).dump());
  }

  std::string path_;
  json doc_;
  ScenarioOptions options_;
  // Held by reference, so the stream has to outlive the runner.
  std::ostream& out_;
  // Declared before runtime_ and therefore destroyed after it, as the runtime's options carry a
  // source taken from this clock.
  engine::ManualClock clock_;
  // Kept after the start because Restart makes its new runtime from the same options, with only
  // the stored keys replaced.
  GameOptions game_;
  // Restart replaces the object, so no reference to the runtime or its services may be kept from
  // one step to the next.
  std::unique_ptr<engine::Runtime> runtime_;
  // Index of the first log line that ReportLog has not looked at.
  std::size_t logSeen_ = 0;
  // The top-level step being run, counted from 1; it is 0 during the setup and does not change
  // inside a repeat.
  int step_ = 0;
  // Failed steps, not failure messages.
  int failures_ = 0;
  bool stepFailed_ = false;
  std::vector<std::pair<int, int>> rounds_;  // (round, step) of each repeat being run
  // Values by capture name, for the expressions in later operands.
  std::map<std::string, json> captures_;
  std::map<std::string, std::map<std::uint64_t, int>> marks_;  // one-shots played, by player object
  // The last accepted value of each ad setting, those of the preset included.
  std::map<std::string, json> adSettings_;
  // The last `screen` step, or null until one has run, which is why Restart tests for an object.
  json screen_;
  std::set<std::string> seen_;  // paths an object was found at
};

}  // namespace

// Puts the text through the same reader as a real run but starts no game, so it finds problems of
// the document and not steps that would fail in play.
bool CheckScenarioText(const std::string& path, std::string_view text, std::ostream& out) {
  return ReadScenario(path, text, out).has_value();
}

// Returns 0 when everything held, 1 when the setup or a step failed, and 2 when the scenario could
// not be read or a JSON error broke it off.
int RunScenarioFile(const std::string& path, const ScenarioOptions& options, std::ostream& out) {
  std::vector<std::uint8_t> bytes;
  std::string why;
  if (!engine::content::detail::ReadFileBytes(path, bytes, why)) {
    out << "scenario " << path << ": cannot be read: " << why << "\n";
    return 2;
  }
  // The reader gets a view into `bytes` and not a copy, so the buffer has to stay alive during the
  // call.
  std::optional<json> doc =
      ReadScenario(path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), out);
  if (!doc) return 2;
  return Runner(path, std::move(*doc), options, out).Run();
}

}  // namespace app
