#include "app/Scenario.h"

#include <cmath>
#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <ostream>
#include <sstream>

#include "app/Autoplay.h"
#include "app/GameRuntime.h"
#include "app/Headless.h"
#include "app/ScenarioActions.h"
#include "engine/content/Json.h"
#include "engine/content/JsonText.h"
#include "engine/core/Runtime.h"
#include "engine/render/Material.h"
#include "engine/render/Texture.h"
#include "game/career/PlayerScript.h"
#include "game/parking/GamePlayParking.h"
#include "game/state/Shared.h"
#include "game/state/SharedStateTable.h"
#include "packages/ads/AdServices.h"
#include "packages/vehicle/VehicleController.h"

namespace app {

namespace {

using json = nlohmann::json;

// ---- Reading values -------------------------------------------------------------------

json ToJson(const engine::FieldScalar& s) {
  return std::visit(
      [](const auto& v) -> json {
        using V = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<V, engine::Vec3>)
          return json::array({v.x, v.y, v.z});
        else if constexpr (std::is_same_v<V, engine::Color>)
          return json::array({v.r * 255.0f, v.g * 255.0f, v.b * 255.0f, v.a * 255.0f});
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

json ToJson(const engine::FieldValue& v) {
  if (!v.array) return v.items.empty() ? json(nullptr) : ToJson(v.items.front());
  json out = json::array();
  for (const auto& item : v.items) out.push_back(ToJson(item));
  return out;
}

// Numbers match within a small tolerance (floats and colour bytes); everything else exactly.
bool Matches(const json& expected, const json& found) {
  if (expected.is_number() && found.is_number()) {
    const double e = expected.get<double>(), f = found.get<double>();
    return std::fabs(e - f) <= 1e-4 * std::max(1.0, std::fabs(e));
  }
  if (expected.is_array() && found.is_array()) {
    if (expected.size() != found.size()) return false;
    for (std::size_t i = 0; i < expected.size(); ++i)
      if (!Matches(expected[i], found[i])) return false;
    return true;
  }
  return expected == found;
}

// ---- The scenario file ----------------------------------------------------------------

struct Broken {
  std::string location;
  std::string reason;
};

// Steps that take "seconds" as their time limit come first, so that key names them.
const char* const kStepKinds[] = {"drive", "autoplay", "frames",    "seconds",   "press",
                                  "call",  "move",     "timeScale", "clock",     "advanceClock",
                                  "prefs", "shared",   "load",      "sceneFile", "expect"};
const char* const kExpectKinds[] = {"pref",     "shared", "active", "text",       "value", "field",
                                    "material", "log",    "scene",  "buildIndex", "link",  "ads"};

std::string StepKind(const json& step) {
  for (const char* kind : kStepKinds)
    if (step.contains(kind)) return kind;
  return {};
}

std::string ExpectKind(const json& expect) {
  for (const char* kind : kExpectKinds)
    if (expect.contains(kind)) return kind;
  return {};
}

// Numbers the runner hands to the game as float or int must fit them.
bool IsFloat(const json& n) {
  return n.is_number() && std::isfinite(n.get<double>()) &&
         std::fabs(n.get<double>()) <= static_cast<double>(std::numeric_limits<float>::max());
}
bool IsInt(const json& n) {
  if (n.is_number_unsigned())
    return n.get<std::uint64_t>() <= static_cast<std::uint64_t>(std::numeric_limits<int>::max());
  return n.is_number_integer() && n.get<std::int64_t>() >= std::numeric_limits<int>::min() &&
         n.get<std::int64_t>() <= std::numeric_limits<int>::max();
}
bool InRange(const json& n, double low, double high) {
  return n.is_number() && n.get<double>() >= low && n.get<double>() <= high;
}
// Game time one step may run, and how far the clock may move at once (the calendar's span).
constexpr double kMostSeconds = 1e6;
constexpr double kMostFrames = 1e8;
constexpr double kMostClockStep = 3e11;

void CheckStep(const json& step, const std::string& at, std::vector<Broken>& broken) {
  auto need = [&](bool ok, const std::string& what) {
    if (!ok) broken.push_back({at, what});
    return ok;
  };
  if (!need(step.is_object(), "a step is an object such as {\"frames\": 10}")) return;
  const std::string kind = StepKind(step);
  if (!need(!kind.empty(),
            "unknown step; a step has one of frames, seconds, press, call, move, timeScale, clock, "
            "advanceClock, prefs, shared, load, sceneFile, drive, autoplay, expect"))
    return;
  const json& v = step[kind];
  if (kind == "frames")
    need(v.is_number_integer() && InRange(v, 0, kMostFrames), "frames needs a whole number from 0 to 100000000");
  else if (kind == "seconds")
    need(InRange(v, 0, kMostSeconds), "seconds needs a number from 0 to 1000000");
  else if (kind == "advanceClock")
    need(InRange(v, 0, kMostClockStep), "advanceClock needs a number of seconds from 0 to 3e11");
  else if (kind == "timeScale")
    need(InRange(v, 0, 100), "timeScale needs a number from 0 to 100");
  else if (kind == "press")
    need(v.is_string(), "press needs the path of a button");
  else if (kind == "call") {
    if (need(v.is_string() && v.get<std::string>().find(':') != std::string::npos,
             "call needs \"path:Type\" of a behaviour"))
      need(step.contains("op") && step["op"].is_string(), "call needs \"op\", the operation's name");
    if (step.contains("arg")) need(IsInt(step["arg"]) || step["arg"].is_string(), "arg is a 32-bit int or a string");
  } else if (kind == "move") {
    need(v.is_string(), "move needs the path of an object");
    need(step.contains("to") && step["to"].is_array() && step["to"].size() == 3 &&
             std::all_of(step["to"].begin(), step["to"].end(), IsFloat),
         "move needs \"to\": [x, y, z]");
  } else if (kind == "clock")
    need(v.is_string() && engine::DateTime::ParseIso(v.get<std::string>()).has_value(),
         "clock needs a local time \"yyyy-MM-dd HH:mm:ss\"");
  else if (kind == "prefs" || kind == "shared")
    need(v.is_object(), kind + " needs an object of names and values");
  else if (kind == "load")
    need(v.is_string() || IsInt(v), "load needs a scene name or build index");
  else if (kind == "sceneFile")
    need(v.is_string(), "sceneFile needs the path of a scene file");
  else if (kind == "drive") {
    need(v.is_string(), "drive needs the path of a vehicle");
    const bool points = step.contains("through") && step["through"].is_array() && !step["through"].empty() &&
                        std::all_of(step["through"].begin(), step["through"].end(), [](const json& p) {
                          return p.is_array() && p.size() == 3 && std::all_of(p.begin(), p.end(), IsFloat);
                        });
    need(points, "drive needs \"through\": [[x, y, z], ...]");
    need(step.contains("speed") && InRange(step["speed"], 1e-3, 1000), "drive needs \"speed\" in km/h above 0");
    need(step.contains("seconds") && InRange(step["seconds"], 1e-3, kMostSeconds),
         "drive needs \"seconds\", the most it may take");
  } else if (kind == "autoplay") {
    std::string why;
    need(v.is_string() && ParseAutoplayLevel(v.get<std::string>(), why).has_value(),
         v.is_string() ? why : "autoplay needs a level, \"career:N\" or \"parking:N\"");
    if (step.contains("seconds"))
      need(InRange(step["seconds"], 1e-3, kMostSeconds),
           "autoplay \"seconds\" is the most game time it may take, above 0");
  } else if (kind == "expect") {
    if (!need(v.is_object(), "expect needs an object such as {\"pref\": \"coins\", \"equals\": 500}")) return;
    const std::string what = ExpectKind(v);
    if (!need(!what.empty(),
              "unknown expectation; one of pref, shared, active, text, value, field, material, log, "
              "scene, buildIndex, link"))
      return;
    if (what == "ads")
      need(v[what].is_string() ||
               (v[what].is_array() && v.contains("inOrder") && v["inOrder"] == true &&
                std::all_of(v[what].begin(), v[what].end(), [](const json& t) { return t.is_string(); })),
           "ads needs a call text (with an optional \"count\"), \"visible\" with \"equals\", or an array of call texts "
           "with \"inOrder\": true");
    else if (what == "log" || what == "link")
      need(v[what].is_string(), what + " needs a text");
    else if (what == "scene")
      need(v[what].is_string(), "scene needs a scene name");
    else if (what == "buildIndex")
      need(v[what].is_number_integer(), "buildIndex needs a whole number");
    else {
      need(v[what].is_string(), what + " needs a name or path");
      need(v.contains("equals"), what + " needs \"equals\"");
      if (what == "material") need(v.contains("property") && v["property"].is_string(), "material needs \"property\"");
    }
    if (v.contains("count")) need(v["count"].is_number_integer(), "count needs a whole number");
  }
}

// ---- Running --------------------------------------------------------------------------

class Runner {
public:
  Runner(std::string path, json doc, const ScenarioOptions& options, std::ostream& out)
      : path_(std::move(path)), doc_(std::move(doc)), options_(options), out_(out), clock_({2026, 1, 1, 12, 0, 0}) {}

  int Run() {
    const json preset = doc_.value("preset", json::object());
    if (preset.contains("clock")) clock_.Set(*engine::DateTime::ParseIso(preset["clock"].get<std::string>()));

    GameOptions game = QuietOptions(options_.contentDir);
    game.seed = preset.value("seed", 1u);
    game.clock = clock_.AsSource();
    game.echoLog = options_.echoLog;
    runtime_ = MakeGameRuntime(game);
    logSeen_ = runtime_->GetLog().Lines().size();

    out_ << "scenario " << path_ << "\n";
    if (preset.contains("prefs") && !SetPrefs(preset["prefs"], "preset")) return Finish();
    if (preset.contains("shared") && !SetShared(preset["shared"], "preset")) return Finish();
    if (preset.contains("ads") && !SetAds(preset["ads"])) return Finish();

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
    ReportLog();

    const json& steps = doc_["steps"];
    try {
      for (std::size_t i = 0; i < steps.size(); ++i) {
        step_ = static_cast<int>(i + 1);
        RunStep(steps[i]);
        ReportLog();
      }
    } catch (const json::exception& e) {
      // A value the checks let through by mistake: still a placed error, never an abort.
      out_ << "scenario " << path_ << ": at /steps/" << step_ - 1 << ": " << e.what() << "\n";
      return 2;
    }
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

  void Ok(const std::string& what) { out_ << "  " << step_ << ". " << what << " ... ok\n"; }
  void Fail(const std::string& what, const std::string& why) {
    ++failures_;
    out_ << "  " << step_ << ". " << what << " ... FAILED: " << why << "\n";
  }

  // Warnings and errors of the game reach the report; the rest only with echo.
  void ReportLog() {
    const auto& lines = runtime_->GetLog().Lines();
    for (; logSeen_ < lines.size(); ++logSeen_)
      if (lines[logSeen_].level != engine::LogLevel::Info) out_ << "     log: " << lines[logSeen_].text << "\n";
  }

  bool SetPrefs(const json& values, const std::string& what) {
    auto& prefs = runtime_->GetPrefs();
    for (auto it = values.begin(); it != values.end(); ++it) {
      const json& v = *it;
      if (v.is_number_integer()) {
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

  bool SetShared(const json& values, const std::string& what) {
    auto vars = game::SharedVariables(game::Shared(*runtime_));
    for (auto it = values.begin(); it != values.end(); ++it) {
      auto var = std::find_if(vars.begin(), vars.end(), [&](const auto& s) { return s.name == it.key(); });
      if (var == vars.end()) {
        Fail(what + " shared", "no shared variable \"" + it.key() + "\"");
        return false;
      }
      const json& v = *it;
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
  bool SetAds(const json& values) {
    auto& ads = packages::AdServices::Of(*runtime_);
    for (auto it = values.begin(); it != values.end(); ++it) {
      std::string why;
      const std::string text = it->is_string() ? it->get<std::string>() : it->dump();
      if (!ads.Configure(it.key(), text, why)) {
        Fail("preset ads", "\"" + it.key() + "\": " + why);
        return false;
      }
    }
    return true;
  }

  engine::SceneObject* Object(const std::string& path, const std::string& what) {
    engine::SceneObject* o = runtime_->Find(path);
    if (!o) Fail(what, "no object at " + path);
    return o;
  }

  engine::Behaviour* BehaviourAt(const std::string& ref, const std::string& what) {
    const auto colon = ref.rfind(':');
    engine::SceneObject* o = Object(ref.substr(0, colon), what);
    if (!o) return nullptr;
    engine::Behaviour* b = o->GetByTypeName(ref.substr(colon + 1));
    if (!b) Fail(what, "no " + ref.substr(colon + 1) + " on " + ref.substr(0, colon));
    return b;
  }

  void RunStep(const json& step) {
    const std::string kind = StepKind(step);
    const json& v = step[kind];
    if (kind == "frames") {
      for (long long i = 0; i < v.get<long long>(); ++i) runtime_->Frame(kHeadlessFrameTime);
      Ok("frames " + v.dump());
    } else if (kind == "seconds") {
      const auto frames = std::llround(v.get<double>() / kHeadlessFrameTime);
      for (long long i = 0; i < frames; ++i) runtime_->Frame(kHeadlessFrameTime);
      Ok("seconds " + v.dump());
    } else if (kind == "press") {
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
    } else if (kind == "move") {
      const std::string what = "move " + v.get<std::string>() + " to " + step["to"].dump();
      if (engine::SceneObject* o = Object(v.get<std::string>(), what)) {
        o->GetTransform().SetPosition(
            {step["to"][0].get<float>(), step["to"][1].get<float>(), step["to"][2].get<float>()});
        Ok(what);
      }
    } else if (kind == "timeScale") {
      runtime_->GetTime().timeScale = v.get<float>();
      Ok("time scale " + v.dump());
    } else if (kind == "clock") {
      clock_.Set(*engine::DateTime::ParseIso(v.get<std::string>()));
      Ok("clock " + v.get<std::string>());
    } else if (kind == "advanceClock") {
      clock_.Advance(std::llround(v.get<double>()));
      Ok("clock +" + v.dump() + " s");
    } else if (kind == "prefs") {
      if (SetPrefs(v, "set")) Ok("set prefs " + v.dump());
    } else if (kind == "shared") {
      if (SetShared(v, "set")) Ok("set shared " + v.dump());
    } else if (kind == "load") {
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
    } else if (kind == "expect") {
      Expect(v);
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
    const auto limit = std::llround(step["seconds"].get<double>() / kHeadlessFrameTime);
    long long frames = 0;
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
    const bool loaded = career ? runtime_->FindComponent<game::PlayerScript>() != nullptr
                               : runtime_->FindComponent<game::GamePlayParking>() != nullptr;
    const game::SharedState& shared = game::Shared(*runtime_);
    const int current = career ? shared.MainMenu.LevelNumber : shared.MainMenu.levelNo;
    if (!loaded)
      EnterLevel(*runtime_, level);
    else if (current != level.number)
      return Fail(what, std::string("the loaded level is ") + (career ? "MainMenu.LevelNumber " : "MainMenu.levelNo ") +
                            std::to_string(current));
    AutoplaySettings settings;
    settings.seconds = step.value("seconds", settings.seconds);
    std::ostringstream events;
    const AutoplayResult result = PlayLevel(*runtime_, level, settings, events);
    out_ << events.str();
    std::ostringstream took;
    took << what << " (" << result.Seconds() << " s, coins " << result.coinsBefore << " -> " << result.coinsAfter
         << ")";
    if (result.completed)
      Ok(took.str());
    else
      Fail(took.str(), result.why);
  }

  void Compare(const std::string& what, const json& expected, const json& found) {
    if (Matches(expected, found))
      Ok(what);
    else
      Fail(what, "expected " + expected.dump() + ", found " + found.dump());
  }

  void Expect(const json& e) {
    const std::string kind = ExpectKind(e);
    const json expected = e.value("equals", json());
    const std::string target = e[kind].is_string() ? e[kind].get<std::string>() : e[kind].dump();
    const std::string what = "expect " + kind + " " + target + (e.contains("equals") ? " = " + expected.dump() : "");
    auto& prefs = runtime_->GetPrefs();

    if (kind == "pref") {
      json found;
      if (!prefs.HasKey(target))
        found = nullptr;
      else if (expected.is_string())
        found = prefs.GetString(target);
      else if (expected.is_number_float())
        found = prefs.GetFloat(target);
      else
        found = prefs.GetInt(target);
      // An absent key reads as the type's default, as the game sees it.
      if (found.is_null()) found = expected.is_string() ? json("") : json(0);
      Compare(what, expected, found);
    } else if (kind == "shared") {
      auto vars = game::SharedVariables(game::Shared(*runtime_));
      auto var = std::find_if(vars.begin(), vars.end(), [&](const auto& s) { return s.name == target; });
      if (var == vars.end()) return Fail(what, "no shared variable \"" + target + "\"");
      Compare(what, expected, std::visit([](auto* p) { return json(*p); }, var->value));
    } else if (kind == "active") {
      if (engine::SceneObject* o = Object(target, what)) Compare(what, expected, o->ActiveInHierarchy());
    } else if (kind == "text" || kind == "value") {
      engine::SceneObject* o = Object(target, what);
      if (!o) return;
      const char* const names[] = {"text", "value", "fillAmount", "isOn"};
      for (const char* name : names) {
        if (kind == "text" && std::string_view(name) != "text") continue;
        if (kind == "value" && std::string_view(name) == "text") continue;
        for (const auto& c : o->Components())
          if (const engine::FieldInfo* f = c->Type().Field(name)) return Compare(what, expected, ToJson(f->get(*c)));
      }
      Fail(what, "nothing on " + target + " has a " + kind);
    } else if (kind == "field") {
      const auto dot = target.rfind('.');
      if (dot == std::string::npos || target.find(':') == std::string::npos || dot < target.find(':'))
        return Fail(what, "field needs \"path:Type.field\"");
      engine::Behaviour* b = BehaviourAt(target.substr(0, dot), what);
      if (!b) return;
      const engine::FieldInfo* f = b->Type().Field(target.substr(dot + 1));
      if (!f) return Fail(what, b->Type().name + " has no field " + target.substr(dot + 1));
      Compare(what, expected, ToJson(f->get(*b)));
    } else if (kind == "material") {
      auto* m = runtime_->GetAssets().Find<engine::Material>(target);
      if (!m) return Fail(what, "no material " + target);
      const std::string property = e["property"].get<std::string>();
      json found;
      if (property == "mainTexture")
        found = m->mainTexture ? json(m->mainTexture->name) : json(nullptr);
      else if (m->HasColor(property))
        found = ToJson(engine::FieldScalar(m->GetColor(property)));
      else if (m->HasFloat(property))
        found = m->GetFloat(property);
      Compare("expect material " + target + " " + property + " = " + expected.dump(), expected, found);
    } else if (kind == "log") {
      const auto count = runtime_->GetLog().Count(target);
      if (e.contains("count"))
        Compare(what + " (count)", e["count"], count);
      else if (count > 0)
        Ok(what);
      else
        Fail(what, "no log line contains it");
    } else if (kind == "scene") {
      Compare(what, json(target), runtime_->GetScenes().ActiveName());
    } else if (kind == "buildIndex") {
      Compare(what, e[kind], runtime_->GetScenes().ActiveBuildIndex());
    } else if (kind == "ads") {
      auto& ads = packages::AdServices::Of(*runtime_);
      if (e[kind].is_array()) {
        std::string missing;
        if (ads.CalledInOrder(e[kind].get<std::vector<std::string>>(), &missing))
          Ok("expect ad calls in order " + target);
        else
          Fail("expect ad calls in order " + target, "not called in this order: " + missing);
      } else if (target == "visible") {
        Compare(what, expected, ads.VisibleBanners());
      } else if (e.contains("count")) {
        Compare(what + " (count)", e["count"], ads.CountCalls(target));
      } else if (ads.CountCalls(target) > 0) {
        Ok(what);
      } else {
        Fail(what, "no such ad call");
      }
    } else if (kind == "link") {
      const auto& opened = runtime_->GetLinks().Opened();
      if (std::find(opened.begin(), opened.end(), target) != opened.end())
        Ok(what);
      else
        Fail(what, "not opened; opened: " + json(opened).dump());
    }
  }

  std::string path_;
  json doc_;
  ScenarioOptions options_;
  std::ostream& out_;
  engine::ManualClock clock_;
  std::unique_ptr<engine::Runtime> runtime_;
  std::size_t logSeen_ = 0;
  int step_ = 0;
  int failures_ = 0;
};

}  // namespace

namespace {

// The scenario's JSON when it is well formed and every step is checked; otherwise nothing, with
// each place and reason printed.
std::optional<json> ReadScenario(const std::string& path, std::string_view text, std::ostream& out) {
  json doc;
  engine::content::JsonTextError error;
  if (!engine::content::ParseJsonText(text, doc, error)) {
    out << "scenario " << path << ": " << error.location << ": not valid JSON: " << error.reason << "\n";
    return std::nullopt;
  }

  std::vector<Broken> broken;
  if (!doc.is_object())
    broken.push_back({"", "a scenario is a JSON object"});
  else {
    if (doc.contains("scene") && !doc["scene"].is_string()) broken.push_back({"/scene", "needs a scene name"});
    if (doc.contains("sceneFile") && !doc["sceneFile"].is_string())
      broken.push_back({"/sceneFile", "needs a file path"});
    const json preset = doc.value("preset", json::object());
    if (!preset.is_object())
      broken.push_back({"/preset", "needs an object"});
    else {
      if (preset.contains("clock") &&
          !(preset["clock"].is_string() && engine::DateTime::ParseIso(preset["clock"].get<std::string>())))
        broken.push_back({"/preset/clock", "needs a local time \"yyyy-MM-dd HH:mm:ss\""});
      if (preset.contains("seed") &&
          !(preset["seed"].is_number_unsigned() && preset["seed"].get<unsigned long long>() > 0 &&
            preset["seed"].get<unsigned long long>() <= std::numeric_limits<std::uint32_t>::max()))
        broken.push_back({"/preset/seed", "needs a whole number from 1 to 4294967295"});
      for (const char* key : {"prefs", "shared", "ads"})
        if (preset.contains(key) && !preset[key].is_object())
          broken.push_back({std::string("/preset/") + key, "needs an object of names and values"});
    }
    if (!doc.contains("steps") || !doc["steps"].is_array())
      broken.push_back({"/steps", "needs an array of steps"});
    else
      for (std::size_t i = 0; i < doc["steps"].size(); ++i)
        CheckStep(doc["steps"][i], "/steps/" + std::to_string(i), broken);
  }
  if (!broken.empty()) {
    for (const auto& b : broken)
      out << "scenario " << path << ": at " << (b.location.empty() ? "/" : b.location) << ": " << b.reason << "\n";
    return std::nullopt;
  }
  return doc;
}

}  // namespace

bool CheckScenarioText(const std::string& path, std::string_view text, std::ostream& out) {
  return ReadScenario(path, text, out).has_value();
}

int RunScenarioFile(const std::string& path, const ScenarioOptions& options, std::ostream& out) {
  std::vector<std::uint8_t> bytes;
  std::string why;
  if (!engine::content::detail::ReadFileBytes(path, bytes, why)) {
    out << "scenario " << path << ": cannot be read: " << why << "\n";
    return 2;
  }
  std::optional<json> doc =
      ReadScenario(path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), out);
  if (!doc) return 2;
  return Runner(path, std::move(*doc), options, out).Run();
}

}  // namespace app
