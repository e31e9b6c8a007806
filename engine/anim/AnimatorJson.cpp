/*
 * Turns animator JSON into an AnimatorDefinition, or into one error text that names the place as a
 * JSON pointer. Parameters and states are read before transitions and the default state, which
 * look up their names and store indices. A failed check records its message through Fail and
 * returns false up the whole call chain, so the first problem ends the parse. ParseAnimator fills
 * a draft and moves it out only on success. Event calls are checked against Types(), so the
 * behaviour classes must be registered before a clip with events is parsed.
 */
#include "engine/anim/AnimatorJson.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <initializer_list>
#include <nlohmann/json.hpp>
#include <string_view>

#include "engine/core/Fields.h"
#include "engine/core/JsonPointer.h"

namespace engine {

namespace {

using nlohmann::json;

// Reserved as a state name, because in "from" it could not be told apart from a state called that.
constexpr std::string_view kAny = "any";

// Keys are escaped, since a name with a slash in it would otherwise read as one more level.
std::string At(const std::string& where, std::string_view key) { return where + "/" + EscapePointerKey(key); }
// At("/states", 0) gives "/states/0".
std::string At(const std::string& where, std::size_t index) { return where + "/" + std::to_string(index); }

std::string Quoted(std::string_view s) { return "\"" + std::string(s) + "\""; }

// Starts with a comma so that it can be appended to a message.
std::string Found(const json& v) { return std::string(", found ") + v.type_name(); }

// Good for one document: it appends to the definition it is given, which must therefore be empty,
// and after a failure leaves it half filled.
class Parser {
public:
  std::string error;

  bool Parse(const json& j, AnimatorDefinition& d) {
    if (!j.is_object()) return Fail("", "an animator must be an object" + Found(j));
    if (!Keys(j, "", {"parameters", "states", "transitions", "defaultState"})) return false;
    if (!Parameters(j, d)) return false;
    if (!j.contains("states")) return Fail("", "an animator needs \"states\"");
    if (!States(j["states"], "/states", d)) return false;
    if (j.contains("transitions") && !Transitions(j["transitions"], "/transitions", d)) return false;
    // Without the key the first state is the default; States has made sure there is one.
    d.defaultState = 0;
    if (j.contains("defaultState")) {
      const json& v = j["defaultState"];
      if (!v.is_string()) return Fail("/defaultState", "expected a state name" + Found(v));
      d.defaultState = d.FindState(v.get<std::string>());
      if (d.defaultState < 0) return Fail("/defaultState", "no state named " + Quoted(v.get<std::string>()));
    }
    return true;
  }

private:
  // Returns false so that a check can report and leave in one statement.
  bool Fail(const std::string& where, const std::string& why) {
    error = (where.empty() ? std::string("(top level)") : where) + ": " + why;
    return false;
  }

  // An unknown key is an error at every level that calls this; a misspelt optional key such as
  // "lop" would otherwise be dropped and its default used without a word.
  bool Keys(const json& object, const std::string& where, std::initializer_list<std::string_view> allowed) {
    for (auto it = object.begin(); it != object.end(); ++it) {
      if (std::find(allowed.begin(), allowed.end(), it.key()) != allowed.end()) continue;
      std::string list;
      for (std::string_view a : allowed) list += (list.empty() ? "" : ", ") + std::string(a);
      return Fail(At(where, it.key()), "unknown key (expected one of " + list + ")");
    }
    return true;
  }

  bool Number(const json& v, const std::string& where, float& out) {
    if (!v.is_number()) return Fail(where, "expected a number" + Found(v));
    // Checked as a double, before the narrowing to float could turn a huge value into infinity.
    // 1e9 itself still passes.
    const double d = v.get<double>();
    if (!std::isfinite(d) || std::fabs(d) > 1e9) return Fail(where, "the number is out of range");
    out = static_cast<float>(d);
    return true;
  }

  bool NonNegative(const json& v, const std::string& where, float& out) {
    if (!Number(v, where, out)) return false;
    if (out < 0) return Fail(where, "must be 0 or more");
    return true;
  }

  bool Bool(const json& object, std::string_view key, const std::string& where, bool& out) {
    // A missing key is no error and leaves out alone, so the default set in the struct stands.
    if (!object.contains(key)) return true;
    const json& v = object[std::string(key)];
    if (!v.is_boolean()) return Fail(At(where, key), "expected true or false" + Found(v));
    out = v.get<bool>();
    return true;
  }

  bool Vector(const json& v, const std::string& where, Vec3& out) {
    if (!v.is_array() || v.size() != 3) return Fail(where, "expected [x, y, z]" + Found(v));
    // Collected apart, so out changes only when all three numbers are good; a bad one is reported
    // with its own index, as in ".../value/1".
    float c[3];
    for (std::size_t i = 0; i < 3; ++i)
      if (!Number(v[i], At(where, i), c[i])) return false;
    out = {c[0], c[1], c[2]};
    return true;
  }

  bool Parameters(const json& j, AnimatorDefinition& d) {
    if (!j.contains("parameters")) return true;
    const json& ps = j["parameters"];
    if (!ps.is_object()) return Fail("/parameters", "expected an object of name: default" + Found(ps));
    // A json object is walked in key order, not in document order: "walk" written before "open"
    // still gets index 1 and "open" index 0. Conditions find their index by name, so they are not
    // affected.
    for (auto it = ps.begin(); it != ps.end(); ++it) {
      const std::string where = At("/parameters", it.key());
      if (it.key().empty()) return Fail(where, "a parameter needs a name");
      if (!it.value().is_boolean())
        return Fail(where, "a parameter's default must be true or false" + Found(it.value()));
      d.parameters.push_back({it.key(), it.value().get<bool>()});
    }
    return true;
  }

  bool States(const json& ss, const std::string& where, AnimatorDefinition& d) {
    if (!ss.is_array()) return Fail(where, "expected an array of states" + Found(ss));
    if (ss.empty()) return Fail(where, "an animator needs at least one state");
    // Names first, so that any state may be referred to from anywhere.
    for (std::size_t i = 0; i < ss.size(); ++i) {
      const std::string at = At(where, i);
      const json& s = ss[i];
      if (!s.is_object()) return Fail(at, "expected a state object" + Found(s));
      if (!s.contains("name")) return Fail(at, "a state needs a \"name\"");
      const json& n = s["name"];
      if (!n.is_string() || n.get<std::string>().empty())
        return Fail(At(at, "name"), "expected a non-empty name" + Found(n));
      const std::string name = n.get<std::string>();
      if (name == kAny) return Fail(At(at, "name"), "\"any\" is reserved for transitions from any state");
      // FindState returns the first match, so a second state of the same name could never be
      // reached.
      if (d.FindState(name) >= 0) return Fail(At(at, "name"), "a second state named " + Quoted(name));
      // Speed 1 and an empty clip are what a state with only a name keeps; such a clip has length
      // 0 and ends on its first advance.
      d.states.push_back({name, 1.0f, {}});
    }
    for (std::size_t i = 0; i < ss.size(); ++i) {
      const std::string at = At(where, i);
      const json& s = ss[i];
      if (!Keys(s, at, {"name", "speed", "clip"})) return false;
      // The first pass added exactly one state for each array element, so the indices match, and
      // as no state is added any more the reference stays valid.
      AnimatorState& state = d.states[i];
      if (s.contains("speed") && !NonNegative(s["speed"], At(at, "speed"), state.speed)) return false;
      if (s.contains("clip") && !Clip(s["clip"], At(at, "clip"), state.clip)) return false;
    }
    return true;
  }

  bool Clip(const json& c, const std::string& where, AnimationClip& clip) {
    if (!c.is_object()) return Fail(where, "expected a clip object" + Found(c));
    if (!Keys(c, where, {"length", "loop", "relativeMotion", "tracks", "events"})) return false;
    if (!Bool(c, "loop", where, clip.loop) || !Bool(c, "relativeMotion", where, clip.relativeMotion)) return false;
    // Read before tracks and events: a given length limits their times, while a missing one is
    // worked out from them.
    const bool hasLength = c.contains("length");
    if (hasLength && !NonNegative(c["length"], At(where, "length"), clip.length)) return false;
    // The latest key or event time so far. Keys up to 2 and an event at 2.5 give a clip without
    // "length" a length of 2.5.
    float latest = 0;
    if (c.contains("tracks")) {
      const json& ts = c["tracks"];
      const std::string at = At(where, "tracks");
      if (!ts.is_array()) return Fail(at, "expected an array of tracks" + Found(ts));
      for (std::size_t i = 0; i < ts.size(); ++i)
        if (!Track(ts[i], At(at, i), hasLength, clip, latest)) return false;
    }
    // One flag per event, in step with clip.events. An end event's time is the clip's length,
    // which may be known only after all events are read.
    std::vector<bool> atEnd;
    if (c.contains("events")) {
      const json& es = c["events"];
      const std::string at = At(where, "events");
      if (!es.is_array()) return Fail(at, "expected an array of events" + Found(es));
      for (std::size_t i = 0; i < es.size(); ++i) {
        bool end = false;
        if (!Event(es[i], At(at, i), hasLength, clip, latest, end)) return false;
        atEnd.push_back(end);
      }
    }
    if (!hasLength) clip.length = latest;
    // A loop has to have something to go round; the controller would play one without length as a
    // once-clip.
    if (clip.loop && clip.length <= 0)
      return Fail(hasLength ? At(where, "length") : where, "a looping clip needs a length above 0");
    // Has to come before the sort, which moves events but not their flags.
    for (std::size_t i = 0; i < clip.events.size(); ++i)
      if (atEnd[i]) clip.events[i].time = clip.length;
    // Stable, so events at the same time keep their document order, which is also the order they
    // are called in.
    std::stable_sort(clip.events.begin(), clip.events.end(),
                     [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; });
    return true;
  }

  bool KeyTime(const json& object, const std::string& where, bool hasLength, const AnimationClip& clip, float& time) {
    if (!object.contains("time")) return Fail(where, "needs a \"time\"");
    const std::string at = At(where, "time");
    if (!NonNegative(object["time"], at, time)) return false;
    // A time equal to the length is allowed and is reached when the clip ends. Without a given
    // length there is no limit, as the length then follows the times.
    if (hasLength && time > clip.length)
      return Fail(at, "time " + Num(time) + " is after the clip's length " + Num(clip.length));
    return true;
  }

  // Makes a number readable in a message: 1.5 comes as "1.500000" and ends as "1.5". The point
  // stops the stripping of zeros, so 10 goes from "10.000000" over "10." to "10" and not to "1".
  static std::string Num(float v) {
    std::string s = std::to_string(v);
    while (s.size() > 1 && s.back() == '0') s.pop_back();
    if (!s.empty() && s.back() == '.') s.pop_back();
    return s;
  }

  bool Track(const json& t, const std::string& where, bool hasLength, AnimationClip& clip, float& latest) {
    if (!t.is_object()) return Fail(where, "expected a track object" + Found(t));
    if (!Keys(t, where, {"path", "property", "keys"})) return false;
    AnimationTrack track;
    if (t.contains("path")) {
      if (!t["path"].is_string()) return Fail(At(where, "path"), "expected a child path" + Found(t["path"]));
      track.path = t["path"].get<std::string>();
    }
    if (!t.contains("property")) return Fail(where, "a track needs a \"property\"");
    const json& p = t["property"];
    // A value that is not a string becomes an empty name and so ends in the same error as an
    // unknown property.
    const std::string name = p.is_string() ? p.get<std::string>() : std::string();
    if (name == "position")
      track.property = TrackProperty::Position;
    else if (name == "rotation")
      track.property = TrackProperty::Rotation;
    else if (name == "scale")
      track.property = TrackProperty::Scale;
    else if (name == "active")
      track.property = TrackProperty::Active;
    else
      return Fail(At(where, "property"), "expected \"position\", \"rotation\", \"scale\" or \"active\"");
    if (!t.contains("keys")) return Fail(where, "a track needs \"keys\"");
    // Read after the property, which decides whether a key holds a flag or a vector.
    const json& ks = t["keys"];
    const std::string at = At(where, "keys");
    if (!ks.is_array() || ks.empty()) return Fail(at, "expected a non-empty array of keys" + Found(ks));
    for (std::size_t i = 0; i < ks.size(); ++i) {
      const std::string kat = At(at, i);
      const json& k = ks[i];
      if (!k.is_object()) return Fail(kat, "expected a key object {\"time\": ..., \"value\": ...}" + Found(k));
      if (!Keys(k, kat, {"time", "value"})) return false;
      AnimationKey key;
      if (!KeyTime(k, kat, hasLength, clip, key.time)) return false;
      // Sampling searches the keys by time and needs them sorted. Equal times pass: they make the
      // value jump.
      if (!track.keys.empty() && key.time < track.keys.back().time)
        return Fail(At(kat, "time"),
                    "keys must be in time order; " + Num(key.time) + " comes after " + Num(track.keys.back().time));
      if (!k.contains("value")) return Fail(kat, "a key needs a \"value\"");
      const json& v = k["value"];
      if (track.property == TrackProperty::Active) {
        if (!v.is_boolean()) return Fail(At(kat, "value"), "an active key's value must be true or false" + Found(v));
        key.active = v.get<bool>();
      } else if (!Vector(v, At(kat, "value"), key.value)) {
        return false;
      }
      latest = std::max(latest, key.time);
      track.keys.push_back(key);
    }
    // Added only once complete, so a track in the clip has at least one key.
    clip.tracks.push_back(std::move(track));
    return true;
  }

  bool Event(const json& e, const std::string& where, bool hasLength, AnimationClip& clip, float& latest, bool& atEnd) {
    if (!e.is_object()) return Fail(where, "expected an event object" + Found(e));
    if (!Keys(e, where, {"time", "atEnd", "call", "arg", "path"})) return false;
    AnimationEvent event;
    if (e.contains("atEnd")) {
      const json& v = e["atEnd"];
      // False is refused as well, since it would leave the event without any time.
      if (!v.is_boolean() || !v.get<bool>())
        return Fail(At(where, "atEnd"), "atEnd can only be true; give a time instead");
      if (e.contains("time")) return Fail(At(where, "time"), "an event has a time or atEnd, not both");
      // The time stays 0 for now, and latest is not raised; Clip puts in the length once it is
      // settled.
      atEnd = true;
    } else {
      if (!KeyTime(e, where, hasLength, clip, event.time)) return false;
      latest = std::max(latest, event.time);
    }
    if (e.contains("path")) {
      if (!e["path"].is_string()) return Fail(At(where, "path"), "expected a child path" + Found(e["path"]));
      event.path = e["path"].get<std::string>();
    }
    if (!e.contains("call")) return Fail(where, "an event needs a \"call\" of the form \"Type:Operation\"");
    const json& c = e["call"];
    const std::string at = At(where, "call");
    const std::string call = c.is_string() ? c.get<std::string>() : std::string();
    const std::size_t colon = call.find(':');
    // Both sides of the first colon must be there: "Open", ":Open" and "Gate:" all fail. A further
    // colon would belong to the operation's name.
    if (colon == std::string::npos || colon == 0 || colon + 1 == call.size())
      return Fail(at, "expected \"Type:Operation\"" + (c.is_string() ? ", found " + Quoted(call) : Found(c)));
    event.type = call.substr(0, colon);
    event.op = call.substr(colon + 1);
    // Looked up while loading, so that a wrong name is reported with its place in the document
    // instead of when the clip reaches the event.
    const TypeInfo* type = Types().Find(event.type);
    if (!type) return Fail(at, "unknown behaviour type " + Quoted(event.type));
    const OperationInfo* op = type->Operation(event.op);
    if (!op) return Fail(at, event.type + " has no operation " + Quoted(event.op));
    // An omitted argument is accepted even for an operation that takes one; event.arg then keeps
    // its default.
    if (e.contains("arg")) {
      const json& a = e["arg"];
      const std::string aat = At(where, "arg");
      if (op->arg == ArgKind::None) return Fail(aat, call + " takes no argument");
      if (op->arg == ArgKind::Int) {
        // A number written with a fraction is refused even when it is whole, such as 2.0.
        if (!a.is_number_integer()) return Fail(aat, call + " takes an integer argument" + Found(a));
        // Large values are compared unsigned: 18446744073709551615 read as a long long would be -1
        // and pass as in range. 3000000000 fails against INT_MAX, 2147483647.
        const bool fits = a.is_number_unsigned()
                              ? a.get<unsigned long long>() <= static_cast<unsigned long long>(INT_MAX)
                              : (a.get<long long>() >= INT_MIN && a.get<long long>() <= INT_MAX);
        if (!fits) return Fail(aat, "the integer is out of range");
        event.arg = static_cast<int>(a.get<long long>());
      } else {
        if (!a.is_string()) return Fail(aat, call + " takes a string argument" + Found(a));
        event.arg = a.get<std::string>();
      }
    }
    clip.events.push_back(std::move(event));
    return true;
  }

  bool Transitions(const json& ts, const std::string& where, AnimatorDefinition& d) {
    if (!ts.is_array()) return Fail(where, "expected an array of transitions" + Found(ts));
    for (std::size_t i = 0; i < ts.size(); ++i) {
      const std::string at = At(where, i);
      const json& t = ts[i];
      if (!t.is_object()) return Fail(at, "expected a transition object" + Found(t));
      if (!Keys(t, at, {"from", "to", "when", "onClipEnd"})) return false;
      // Starts with from as kAnyState, so "any" needs no lookup below.
      AnimatorTransition tr;
      if (!t.contains("from")) return Fail(at, "a transition needs \"from\" (a state or \"any\")");
      if (!t["from"].is_string()) return Fail(At(at, "from"), "expected a state name or \"any\"" + Found(t["from"]));
      const std::string from = t["from"].get<std::string>();
      if (from != kAny) {
        tr.from = d.FindState(from);
        // FindState's -1 for a missing name is the same number as kAnyState; without this check an
        // unknown name would turn into a transition from any state.
        if (tr.from < 0) return Fail(At(at, "from"), "no state named " + Quoted(from));
      }
      if (!t.contains("to")) return Fail(at, "a transition needs \"to\"");
      if (!t["to"].is_string()) return Fail(At(at, "to"), "expected a state name" + Found(t["to"]));
      const std::string to = t["to"].get<std::string>();
      tr.to = d.FindState(to);
      if (tr.to < 0) return Fail(At(at, "to"), "no state named " + Quoted(to));
      if (t.contains("when")) {
        const json& w = t["when"];
        const std::string wat = At(at, "when");
        if (!w.is_object()) return Fail(wat, "expected an object of parameter: true or false" + Found(w));
        // All entries must hold together. Without "when" the list stays empty, and the transition
        // is taken as soon as its other demands are met.
        for (auto it = w.begin(); it != w.end(); ++it) {
          const std::string cat = At(wat, it.key());
          const int p = d.FindParameter(it.key());
          if (p < 0) return Fail(cat, "no parameter named " + Quoted(it.key()));
          if (!it.value().is_boolean()) return Fail(cat, "a condition must be true or false" + Found(it.value()));
          tr.conditions.push_back({p, it.value().get<bool>()});
        }
      }
      if (!Bool(t, "onClipEnd", at, tr.onClipEnd)) return false;
      // Nothing would hold such a transition back: the controller would leave every other state
      // for its target at the next check. From a named state the same is allowed and simply moves
      // on.
      if (tr.from == AnimatorTransition::kAnyState && tr.conditions.empty() && !tr.onClipEnd)
        return Fail(at, "a transition from any state needs a condition or onClipEnd");
      // The document's order is kept, as the controller takes the first transition that holds.
      d.transitions.push_back(std::move(tr));
    }
    return true;
  }
};

}  // namespace

// Returns an empty string on success and the error text otherwise; on an error out is left as it
// was.
std::string ParseAnimator(const nlohmann::json& j, AnimatorDefinition& out) {
  AnimatorDefinition draft;
  Parser parser;
  if (!parser.Parse(j, draft)) return parser.error;
  // Moved field by field, so what out holds as an Asset is not replaced by the draft's.
  out.parameters = std::move(draft.parameters);
  out.states = std::move(draft.states);
  out.transitions = std::move(draft.transitions);
  out.defaultState = draft.defaultState;
  return {};
}

}  // namespace engine
