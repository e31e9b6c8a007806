/*
 * Checks a scenario's JSON before it is played and collects the places that are wrong, so one pass
 * can report many of them. ReadScenario parses the text, looks at the top-level members and the
 * preset, then hands the steps in order to CheckStep. That picks the step's kind by its key and
 * passes expectations, and the readings of captures, on to CheckExpect, which leaves comparison
 * values to CheckOperands. They share a list of Broken entries and a Declared record that grows as
 * the steps are walked, so a step can use only names set up before it. The document is returned
 * only when the list stays empty.
 */
#include "app/ScenarioCheck.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <ostream>
#include <set>

#include "app/Autoplay.h"
#include "app/ScenarioValues.h"
#include "engine/content/JsonText.h"
#include "engine/platform/DateTime.h"

namespace app::scenario {

namespace {

// One thing wrong with a scenario. The location is a path into the JSON, such as
// "/steps/2/steps/0" for the first step inside a repeat that is the third step; an empty one
// stands for the whole document and is printed as "/".
struct Broken {
  std::string location;
  std::string reason;
};

// Steps that take "seconds", "frames" or "steps" of their own come first, so their key names them.
const char* const kStepKinds[] = {"drive",   "autoplay", "drag",   "repeat",  "tap",       "frames",    "seconds",
                                  "press",   "call",     "move",   "set",     "timeScale", "clock",     "advanceClock",
                                  "prefs",   "shared",   "ads",    "screen",  "load",      "sceneFile", "restart",
                                  "capture", "mark",     "enable", "disable", "expect"};
// ExpectKind takes the first of these that the object contains, so the order decides when two are
// present: {"pref": "coins", "text": "x"} is read as a "pref".
const char* const kExpectKinds[] = {"pref",       "shared",   "active", "activeSelf", "enabled",   "destroyed",
                                    "text",       "value",    "field",  "material",   "transform", "animator",
                                    "sound",      "listener", "time",   "render",     "log",       "scene",
                                    "buildIndex", "link",     "ads",    "share"};
// What each kind that reads a named property can read.
const std::vector<std::string> kTransformProperties = {"position",      "localPosition", "rotation",
                                                       "localRotation", "scale",         "localScale"};
const std::vector<std::string> kAnimatorProperties = {"state", "stateTime", "normalizedTime"};
// "oneShots" is also the one property that "since" may go with; CheckExpect compares against this
// spelling.
const std::vector<std::string> kSoundProperties = {"playing", "paused", "clip", "volume", "mute", "oneShots"};
const std::vector<std::string> kListenerProperties = {"volume"};
const std::vector<std::string> kTimeProperties = {"timeScale", "time", "unscaledTime", "frameCount"};
const std::vector<std::string> kRenderProperties = {
    "fog", "fogColor", "fogMode", "fogDensity", "fogStartDistance", "fogEndDistance", "ambientLight", "skybox"};

bool OneOf(const std::vector<std::string>& names, const std::string& name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

bool IsPoint2(const json& p) { return p.is_array() && p.size() == 2 && std::all_of(p.begin(), p.end(), IsFloat); }
// Only tells whether the string looks like an expression. CheckOperands still has to parse it
// before it counts as well formed.
bool IsExpression(const json& v) { return v.is_string() && LooksLikeExpression(v.get<std::string>()); }
bool IsNumberOperand(const json& v) { return IsFloat(v) || IsExpression(v); }

// Game time one step may run, and how far the clock may move at once (the calendar's span).
constexpr double kMostSeconds = 1e6;
// The messages in CheckStep spell these limits out as text ("from 0 to 100000000"), so a changed
// limit needs its message changed too.
constexpr double kMostFrames = 1e8;
constexpr double kMostClockStep = 3e11;
constexpr int kMostRounds = 100000;
constexpr int kMostScreenSide = 16384;

// What earlier steps set up for later ones: captured names and marks.
struct Declared {
  // Names are added as steps are checked and are not taken out again, so one first captured inside
  // a repeat is still known to the steps after it.
  std::set<std::string> captures;
  std::set<std::string> marks;
};

// The operands of a reading (equals, less, greater, between, tolerance), their expressions and
// the names they use.
void CheckOperands(const json& v, const std::string& what, const Declared& declared,
                   const std::function<bool(bool, const std::string&)>& need) {
  for (const char* op : kOperands) {
    // The lookup below is on a const object, where operator[] with a missing key is undefined, so
    // the key has to be tested first.
    if (!v.contains(op)) continue;
    const json& operand = v[op];
    // The operand names are C strings; wrapping them in string_view compares the characters and
    // not the pointers.
    if (std::string_view(op) == "less" || std::string_view(op) == "greater")
      need(IsNumberOperand(operand), std::string(op) + " needs a number or a \"$name\" expression");
    else if (std::string_view(op) == "between")
      need(operand.is_array() && operand.size() == 2 && std::all_of(operand.begin(), operand.end(), IsNumberOperand),
           "between needs [low, high], numbers or \"$name\" expressions");
    // A worklist that reaches expressions at any depth of nested arrays. For [["$a", 1], "$b"] it
    // visits the outer array, the inner one, "$b", "$a" and then 1. The loop goes by index because
    // push_back may move the vector's storage; the pointers it holds aim into the JSON, which does
    // not change here.
    std::vector<const json*> texts{&operand};
    for (std::size_t i = 0; i < texts.size(); ++i) {
      if (texts[i]->is_array())
        for (const json& item : *texts[i]) texts.push_back(&item);
      else if (IsExpression(*texts[i])) {
        std::string why;
        // An expression that does not parse has no names worth looking up, so it gives one message
        // and the walk goes on with the next value.
        if (!need(ParseExpression(texts[i]->get<std::string>(), why).has_value(), why)) continue;
        std::vector<std::string> names;
        ExpressionNames(*texts[i], names);
        for (const auto& name : names)
          need(declared.captures.count(name) > 0, "no step before this one captures \"" + name + "\"");
      }
    }
  }
  if (v.contains("tolerance")) need(InRange(v["tolerance"], 0, 1e30), what + " \"tolerance\" needs a number from 0 up");
}

// An expectation, or with `reading` the reading a capture takes (no operands needed).
void CheckExpect(const json& v, bool reading, const Declared& declared,
                 const std::function<bool(bool, const std::string&)>& need) {
  const std::string what = ExpectKind(v);
  // Without a known kind there is no key to read below, so this is the one failure that ends the
  // check of an expectation early.
  if (!need(
          !what.empty(), "unknown expectation; one of " + [] {
            std::vector<std::string> kinds(std::begin(kExpectKinds), std::end(kExpectKinds));
            return Joined(kinds);
          }()))
    return;
  const json& key = v[what];
  const bool hasOperand =
      std::any_of(std::begin(kOperands), std::end(kOperands), [&](const char* op) { return v.contains(op); });
  // Checks a property against the list for its kind. The name comes in by value because a
  // transform's component is cut off first: "position.x" has 10 characters with the dot at index
  // 8, so it shrinks to 8 and is looked up as "position". Other kinds get no such cut, so
  // "volume.x" on a sound is refused.
  auto needProperty = [&](const std::vector<std::string>& names, std::string property) {
    if (what == "transform" && property.size() > 2 && property[property.size() - 2] == '.' &&
        std::string("xyz").find(property.back()) != std::string::npos)
      property.resize(property.size() - 2);
    return need(OneOf(names, property), what + " reads one of " + Joined(names) +
                                            (what == "transform" ? " (a component with .x, .y or .z)" : ""));
  };
  CheckOperands(v, what, declared, need);
  if (what == "ads" || what == "share") {
    // Comparing with true accepts only the JSON boolean; a 1 is a different type and does not
    // match. The array form is refused for a capture further down, since a capture takes a single
    // reading and not a sequence to match.
    const bool inOrder = key.is_array() && v.contains("inOrder") && v["inOrder"] == true &&
                         std::all_of(key.begin(), key.end(), [](const json& t) { return t.is_string(); });
    if (what == "ads")
      need(key.is_string() || (inOrder && !reading),
           "ads needs a call text (with an optional \"count\"), \"visible\" with \"equals\", or an array of call "
           "texts with \"inOrder\": true");
    else
      need(key.is_string() || (inOrder && !reading),
           "share needs a call text (with an optional \"count\"), \"calls\", \"notices\" or \"clipboard\" with "
           "\"equals\", or an array of call texts with \"inOrder\": true");
  } else if (what == "log" || what == "link") {
    need(key.is_string(), what + " needs a text");
  } else if (what == "scene") {
    need(key.is_string(), "scene needs a scene name");
  } else if (what == "buildIndex") {
    need(key.is_number_integer(), "buildIndex needs a whole number");
  } else if (what == "listener" || what == "time" || what == "render") {
    if (need(key.is_string(), what + " needs the name of what it reads"))
      needProperty(what == "listener" ? kListenerProperties
                   : what == "time"   ? kTimeProperties
                                      : kRenderProperties,
                   key.get<std::string>());
  } else {
    // The kinds left here name an object, a behaviour or a pref, and outside a capture they need
    // something to compare with, apart from a pref that uses "absent".
    const bool behaviour = what == "enabled";
    if (behaviour)
      need(IsBehaviourRef(key), "enabled needs \"path:Type\" of a behaviour");
    else
      need(key.is_string(), what + " needs a name or path");
    if (what == "material") need(v.contains("property") && v["property"].is_string(), "material needs \"property\"");
    if (what == "transform" || what == "sound")
      if (need(v.contains("property") && v["property"].is_string(), what + " needs \"property\""))
        needProperty(what == "transform" ? kTransformProperties : kSoundProperties, v["property"].get<std::string>());
    // When "parameter" is present it is the only one of the two that gets checked; a "property"
    // beside it is not looked at.
    if (what == "animator") {
      if (v.contains("parameter"))
        need(v["parameter"].is_string(), "animator \"parameter\" needs a parameter's name");
      else if (need(v.contains("property") && v["property"].is_string(),
                    "animator needs \"parameter\" (a parameter's name) or \"property\""))
        needProperty(kAnimatorProperties, v["property"].get<std::string>());
    }
    if (v.contains("since")) {
      const bool oneShots = what == "sound" && v.value("property", "") == "oneShots";
      if (need(oneShots, "\"since\" goes with a sound's \"oneShots\""))
        need(v["since"].is_string() && declared.marks.count(v["since"].get<std::string>()) > 0,
             "\"since\" needs the name of a mark set by an earlier step");
    }
    // "absent" asks whether the pref exists at all, so there is no value to compare and an operand
    // beside it is an error.
    if (what == "pref" && v.contains("absent")) {
      need(v["absent"].is_boolean(), "absent is true or false");
      need(!hasOperand, "absent goes without equals, less, greater or between");
    } else if (!reading) {
      need(hasOperand, what + " needs \"equals\" (or \"less\", \"greater\", \"between\")");
    }
  }
  if (v.contains("count")) {
    need(IsCountKind(what), "count goes with log, link, ads and share");
    need(v["count"].is_number_integer() || IsExpression(v["count"]), "count needs a whole number");
    // The count is wrapped as an "equals" operand so that CheckOperands parses it and looks up its
    // names. A count of "$shots" therefore needs an earlier capture of "shots", just as an operand
    // would.
    if (IsExpression(v["count"])) CheckOperands(json{{"equals", v["count"]}}, what, declared, need);
  }
}

// Checks one step and, for a repeat, the steps inside it by calling itself. Captures and marks
// found on the way are added to `declared`, so steps have to be passed in the order they are
// written.
void CheckStep(const json& step, const std::string& at, Declared& declared, std::vector<Broken>& broken) {
  // Records the problem and hands the condition back. Callers put it in an if when later checks
  // make sense only after this one holds; otherwise checking goes on, and one step can yield
  // several messages.
  auto need = [&](bool ok, const std::string& what) {
    if (!ok) broken.push_back({at, what});
    return ok;
  };
  // A step such as 5 has no keys, so it would fail as an unknown kind below anyway; stopping here
  // tells the writer what a step looks like instead.
  if (!need(step.is_object(), "a step is an object such as {\"frames\": 10}")) return;
  const std::string kind = StepKind(step);
  if (!need(
          !kind.empty(), "unknown step; a step has one of " + [] {
            std::vector<std::string> kinds(std::begin(kStepKinds), std::end(kStepKinds));
            // Sorts a copy for the message. The table itself must keep its order, because StepKind
            // depends on it.
            std::sort(kinds.begin(), kinds.end());
            return Joined(kinds);
          }()))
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
    if (need(IsBehaviourRef(v), "call needs \"path:Type\" of a behaviour"))
      need(step.contains("op") && step["op"].is_string(), "call needs \"op\", the operation's name");
    if (step.contains("arg")) need(IsInt(step["arg"]) || step["arg"].is_string(), "arg is a 32-bit int or a string");
  } else if (kind == "enable" || kind == "disable") {
    need(IsBehaviourRef(v), kind + " needs \"path:Type\" of a behaviour");
  } else if (kind == "set") {
    // A value that is not a string becomes an empty one, which has no colon and so fails the same
    // check with the same message.
    const std::string ref = v.is_string() ? v.get<std::string>() : "";
    // Looks for the last colon and the last dot, and wants text before, between and after them.
    // "Car:Wheel.radius" has them at 3 and 9 and passes; "Car:.radius" has them at 3 and 4 and
    // fails, as the type is empty. Dots in the object's path do no harm, since the dot has to come
    // after the colon.
    const auto colon = ref.rfind(':'), dot = ref.rfind('.');
    need(colon != std::string::npos && colon > 0 && dot != std::string::npos && dot > colon + 1 && dot + 1 < ref.size(),
         "set needs \"path:Type.field\"");
    need(step.contains("to"), "set needs \"to\", the field's new value");
  } else if (kind == "move") {
    need(v.is_string(), "move needs the path of an object");
    need(step.contains("to") && step["to"].is_array() && step["to"].size() == 3 &&
             std::all_of(step["to"].begin(), step["to"].end(), IsFloat),
         "move needs \"to\": [x, y, z]");
  } else if (kind == "tap") {
    need(IsPoint2(v) || v.is_string(), "tap needs a screen point [x, y] in pixels or the path of an object");
    if (step.contains("pointer")) need(IsInt(step["pointer"]), "pointer needs a 32-bit whole number");
    if (step.contains("reaches"))
      need(step["reaches"].is_string() || step["reaches"].is_null(),
           "reaches needs the path of what the press lands on, or null for nothing");
  } else if (kind == "drag") {
    // The nesting tells the two forms apart. [[1, 2], [3, 4]] is one pointer going through two
    // points, while [[[1, 2], [3, 4]], [[5, 6]]] is two pointers. The empty() tests are needed
    // because all_of is true for an empty range.
    const bool one = v.is_array() && !v.empty() && std::all_of(v.begin(), v.end(), IsPoint2);
    const bool many = v.is_array() && !v.empty() && std::all_of(v.begin(), v.end(), [](const json& path) {
                        return path.is_array() && !path.empty() && std::all_of(path.begin(), path.end(), IsPoint2);
                      });
    need(one || many,
         "drag needs the points of one pointer [[x, y], ...] or of several at once [[[x, y], ...], [[x, y], ...]]");
    if (step.contains("frames"))
      need(v.is_array() && step["frames"].is_number_integer() && InRange(step["frames"], 1, 1000),
           "drag \"frames\" (frames at each point) needs a whole number from 1 to 1000");
  } else if (kind == "screen") {
    need(v.is_array() && v.size() == 2 &&
             std::all_of(v.begin(), v.end(),
                         [](const json& n) { return n.is_number_integer() && InRange(n, 1, kMostScreenSide); }),
         "screen needs [width, height] in pixels, each from 1 to 16384");
    if (step.contains("safeArea")) {
      const json& a = step["safeArea"];
      bool ok = a.is_object() && !a.empty();
      // Starts at the end when the value is not a usable object, because key() on the iterator
      // works only for objects. The loop stops at the first unknown side or bad inset, so safeArea
      // gives one message however many are wrong.
      for (auto it = ok ? a.begin() : a.end(); ok && it != a.end(); ++it)
        ok = OneOf({"left", "right", "top", "bottom"}, it.key()) && InRange(*it, 0, kMostScreenSide);
      need(ok, "safeArea needs {\"left\", \"right\", \"top\", \"bottom\"} insets in pixels, each from 0 to 16384");
    }
  } else if (kind == "clock")
    need(v.is_string() && engine::DateTime::ParseIso(v.get<std::string>()).has_value(),
         "clock needs a local time \"yyyy-MM-dd HH:mm:ss\"");
  else if (kind == "prefs" || kind == "shared" || kind == "ads")
    need(v.is_object(), kind + " needs an object of names and values");
  else if (kind == "load")
    need(v.is_string() || IsInt(v), "load needs a scene name or build index");
  else if (kind == "sceneFile")
    need(v.is_string(), "sceneFile needs the path of a scene file");
  else if (kind == "restart")
    need(v == true, "restart needs true");
  else if (kind == "mark") {
    // The name is declared only once it is known to be well formed, so "since" cannot refer to a
    // malformed mark.
    if (need(v.is_string() && IsCaptureName(v.get<std::string>()),
             "mark needs a name (a letter, then letters, digits or _)"))
      declared.marks.insert(v.get<std::string>());
  } else if (kind == "capture") {
    const bool named = need(v.is_string() && IsCaptureName(v.get<std::string>()),
                            "capture needs a name (a letter, then letters, digits or _)");
    if (need(step.contains("from") && step["from"].is_object(),
             "capture needs \"from\", a reading such as {\"pref\": \"coins\"}"))
      CheckExpect(step["from"], true, declared, [&](bool ok, const std::string& what) {
        if (!ok) broken.push_back({at + "/from", what});
        return ok;
      });
    // Added after its own reading is checked, so a capture cannot use the name it is just setting
    // unless an earlier step captured it too. A broken "from" still declares the name, which
    // spares later steps a misleading message about a missing capture.
    if (named) declared.captures.insert(v.get<std::string>());
  } else if (kind == "repeat") {
    need(v.is_number_integer() && InRange(v, 1, kMostRounds), "repeat needs a number of rounds from 1 to 100000");
    if (step.contains("memory")) need(step["memory"].is_boolean(), "memory is true or false");
    // The body is checked once, in order, whatever the number of rounds. A name captured late in
    // the body therefore cannot be used earlier in it, even though a second round would already
    // have it.
    if (need(step.contains("steps") && step["steps"].is_array() && !step["steps"].empty(),
             "repeat needs \"steps\", the steps of one round"))
      for (std::size_t i = 0; i < step["steps"].size(); ++i)
        CheckStep(step["steps"][i], at + "/steps/" + std::to_string(i), declared, broken);
  } else if (kind == "drive") {
    need(v.is_string(), "drive needs the path of a vehicle");
    const bool points = step.contains("through") && step["through"].is_array() && !step["through"].empty() &&
                        std::all_of(step["through"].begin(), step["through"].end(), [](const json& p) {
                          return p.is_array() && p.size() == 3 && std::all_of(p.begin(), p.end(), IsFloat);
                        });
    need(points, "drive needs \"through\": [[x, y, z], ...]");
    // InRange includes its bounds, so "above 0" is done with a lowest value of 0.001, here and for
    // the seconds.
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
    CheckExpect(v, false, declared, need);
  }
}

}  // namespace

// Gives the first key of the table that the step contains, or an empty string. {"drag": [[1, 2]],
// "frames": 5} is a "drag", because that stands before "frames" in the table; the other way round
// it would be taken for a wait of 5 frames.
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

bool IsCountKind(const std::string& kind) {
  return kind == "log" || kind == "link" || kind == "ads" || kind == "share";
}

// True for a number, whole or not, that fits the range of a float. A finite double such as 1e39 is
// refused, since converting it to float would be undefined.
bool IsFloat(const json& n) {
  return n.is_number() && std::isfinite(n.get<double>()) &&
         std::fabs(n.get<double>()) <= static_cast<double>(std::numeric_limits<float>::max());
}

// Values stored as unsigned are compared as unsigned first. Read as a signed 64-bit number,
// 18446744073709551615 would turn into -1 and pass; 2147483648 is refused as one above the largest
// int.
bool IsInt(const json& n) {
  if (n.is_number_unsigned())
    return n.get<std::uint64_t>() <= static_cast<std::uint64_t>(std::numeric_limits<int>::max());
  return n.is_number_integer() && n.get<std::int64_t>() >= std::numeric_limits<int>::min() &&
         n.get<std::int64_t>() <= std::numeric_limits<int>::max();
}

// Both ends belong to the range. Fractions pass too, so callers that want a whole number test
// is_number_integer as well.
bool InRange(const json& n, double low, double high) {
  return n.is_number() && n.get<double>() >= low && n.get<double>() <= high;
}

// Splits at the last colon, so the path may contain colons itself. "Car:Engine" passes; ":Engine"
// and "Car:" fail because one side is empty.
bool IsBehaviourRef(const json& v) {
  if (!v.is_string()) return false;
  const auto colon = v.get<std::string>().rfind(':');
  return colon != std::string::npos && colon > 0 && colon + 1 < v.get<std::string>().size();
}

std::string Joined(const std::vector<std::string>& names) {
  std::string out;
  for (const auto& n : names) out += (out.empty() ? "" : ", ") + n;
  return out;
}

// The scenario's JSON when it is well formed and every step is checked; otherwise nothing, with
// each place and reason printed.
std::optional<json> ReadScenario(const std::string& path, std::string_view text, std::ostream& out) {
  json doc;
  engine::content::JsonTextError error;
  // Text that does not parse leaves no document to walk, so this error is printed alone and ends
  // the reading.
  if (!engine::content::ParseJsonText(text, doc, error)) {
    out << "scenario " << path << ": " << error.location << ": not valid JSON: " << error.reason << "\n";
    return std::nullopt;
  }

  std::vector<Broken> broken;
  if (!doc.is_object())
    broken.push_back({"", "a scenario is a JSON object"});
  else {
    // The contains test has to come first: doc is not const, and operator[] with a missing key
    // would add a null member to the document that is returned.
    if (doc.contains("scene") && !doc["scene"].is_string()) broken.push_back({"/scene", "needs a scene name"});
    if (doc.contains("sceneFile") && !doc["sceneFile"].is_string())
      broken.push_back({"/sceneFile", "needs a file path"});
    // A missing preset becomes an empty object and passes the checks below with nothing to find.
    // One that is there but null is kept as null and reported. value() throws on anything but an
    // object, which the branch above has ruled out.
    const json preset = doc.value("preset", json::object());
    if (!preset.is_object())
      broken.push_back({"/preset", "needs an object"});
    else {
      if (preset.contains("clock") &&
          !(preset["clock"].is_string() && engine::DateTime::ParseIso(preset["clock"].get<std::string>())))
        broken.push_back({"/preset/clock", "needs a local time \"yyyy-MM-dd HH:mm:ss\""});
      // Being stored as unsigned rules out negative numbers and fractions. Zero is refused as
      // well, and the upper bound keeps the seed within 32 bits, so 4294967296 is one too many.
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
    else {
      // One record serves the whole scenario, which is what lets a step see the names of those
      // before it. An empty array of steps is accepted.
      Declared declared;
      for (std::size_t i = 0; i < doc["steps"].size(); ++i)
        CheckStep(doc["steps"][i], "/steps/" + std::to_string(i), declared, broken);
    }
  }
  // A single problem is enough to withhold the document, so a caller that gets one can rely on the
  // shapes checked above.
  if (!broken.empty()) {
    for (const auto& b : broken)
      out << "scenario " << path << ": at " << (b.location.empty() ? "/" : b.location) << ": " << b.reason << "\n";
    return std::nullopt;
  }
  return doc;
}

}  // namespace app::scenario
