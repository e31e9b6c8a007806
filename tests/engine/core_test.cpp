// Engine semantics the game's components rely on: lifecycle order, time scale, sequences,
// delayed calls, destruction and scene loads.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/ObjectSwitch.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "tests/support/Harness.h"

using engine::Sequence;
using testing_support::Harness;

namespace {

// Records every lifecycle call into a shared journal.
class Recorder : public engine::Behaviour {
public:
  static constexpr std::string_view kTypeName = "Recorder";
  static void Describe(engine::TypeBuilder<Recorder>& t) {
    t.Field("label", &Recorder::label).Field("count", &Recorder::count).Field("speed", &Recorder::speed);
    t.Op("Bump", &Recorder::Bump).Op("Add", &Recorder::Add).Op("Say", &Recorder::Say);
    t.Readable("updates", [](const Recorder& r) { return r.updates; });
  }

  void Awake() override { Note("Awake"); }
  void OnEnable() override { Note("OnEnable"); }
  void Start() override { Note("Start"); }
  void Update() override {
    ++updates;
    if (journalUpdates) Note("Update");
  }
  void LateUpdate() override {
    if (journalUpdates) Note("LateUpdate");
  }
  void OnDisable() override { Note("OnDisable"); }
  void OnDestroy() override { Note("OnDestroy"); }

  void Bump() { ++count; }
  void Add(int n) { count += n; }
  void Say(const std::string& s) { label = s; }

  void Note(const std::string& what) {
    if (journal) journal->push_back(label + "." + what);
  }

  std::vector<std::string>* journal = nullptr;
  std::string label = "r";
  int count = 0;
  float speed = 0;
  int updates = 0;
  bool journalUpdates = false;
};

// Runs timed sequences that count how far they got.
class Sequencer : public engine::Behaviour {
public:
  static constexpr std::string_view kTypeName = "TestSequencer";
  static void Describe(engine::TypeBuilder<Sequencer>& t) {
    t.Op("Tick", &Sequencer::Tick).Op("Tock", &Sequencer::Tock).Op("Chain", &Sequencer::Chain);
  }

  Sequence Scaled(double s) {
    co_await engine::Wait(s);
    ++scaledDone;
  }
  Sequence Realtime(double s) {
    co_await engine::WaitRealtime(s);
    ++realDone;
  }
  Sequence Steps() {
    for (;;) {
      ++steps;
      co_await engine::NextFrame();
    }
  }
  Sequence AtEnd() {
    for (;;) {
      co_await engine::EndOfFrame();
      ++endOfFrames;
    }
  }
  Sequence WaitFlag() {
    co_await engine::Until([this] { return flag; });
    ++flagSeen;
  }
  Sequence Throws(double s) {
    if (s > 0) co_await engine::Wait(s);
    throw std::runtime_error("no bus in the depot");
  }
  void Tick() {
    ++ticks;
    Note("Tick");
  }
  void Tock() { Note("Tock"); }
  void Chain() {
    Note("Chain");
    Invoke("Tick", 0);
  }
  void Note(const std::string& what) {
    if (journal) journal->push_back(label + "." + what);
  }
  void Update() override { updatesSeen = endOfFrames; }

  int scaledDone = 0, realDone = 0, steps = 0, endOfFrames = 0, flagSeen = 0, ticks = 0, updatesSeen = 0;
  std::vector<std::string>* journal = nullptr;
  std::string label;
  bool flag = false;
};

// Runs a piece of the test in its Update.
class Hook : public engine::Behaviour {
public:
  static constexpr std::string_view kTypeName = "TestHook";
  void Update() override {
    if (onUpdate) onUpdate();
  }
  std::function<void()> onUpdate;
};

// Moves its object out of the scene as soon as it wakes, as a long-lived manager does.
class Keeper : public engine::Behaviour {
public:
  static constexpr std::string_view kTypeName = "TestKeeper";
  void Awake() override { GetRuntime().KeepAcrossLoads(Object()); }
};

// Notes when a sequence's frame is freed: a parameter lives as long as its frame.
struct Freed {
  std::vector<std::string>* journal;
  std::string name;
  Freed(std::vector<std::string>* j, std::string n) : journal(j), name(std::move(n)) {}
  Freed(Freed&& other) noexcept : journal(std::exchange(other.journal, nullptr)), name(std::move(other.name)) {}
  Freed& operator=(Freed&&) = delete;
  ~Freed() {
    if (journal) journal->push_back("~" + name);
  }
};

// Runs named sequences that write to a shared journal, waiting out a list of waits.
class Script : public engine::Behaviour {
public:
  static constexpr std::string_view kTypeName = "TestScript";
  Sequence Run(Freed freed, std::vector<double> waits, std::function<void()> then = {}) {
    freed.journal->push_back(freed.name + ".start");
    for (double w : waits) co_await engine::Wait(w);
    freed.journal->push_back(freed.name);
    if (then) then();
  }
  void Go(std::vector<std::string>& journal, const std::string& name, std::vector<double> waits,
          std::function<void()> then = {}) {
    StartSequence(name, Run(Freed(&journal, name), std::move(waits), std::move(then)));
  }
};

// Starts one copy of a timed sequence every frame, as the sky does through a shower.
class Shower : public engine::Behaviour {
public:
  static constexpr std::string_view kTypeName = "TestShower";
  void Update() override { StartSequence("drop", Drop()); }
  Sequence Drop() { co_await engine::Wait(5); }
};

// Notes its Update and LateUpdate (with a ') in a shared journal and runs a piece of the test in
// either. Two copies of one code, so that neighbours of two classes interleave.
template <int K>
class Stepper : public engine::Behaviour {
public:
  static constexpr std::string_view kTypeName = K == 0 ? "TestStepperA" : "TestStepperB";
  void Update() override {
    journal->push_back(name);
    if (onUpdate) onUpdate();
  }
  void LateUpdate() override {
    journal->push_back(name + "'");
    if (onLateUpdate) onLateUpdate();
  }
  std::vector<std::string>* journal = nullptr;
  std::string name;
  std::function<void()> onUpdate, onLateUpdate;
};

// Steps otherwise than the class it is registered as.
class LoudStepper : public Stepper<0> {
public:
  void Update() override { journal->push_back(name + "!"); }
};

template <int K>
Stepper<K>& AddStepper(Harness& h, std::vector<std::string>& journal, const std::string& name) {
  auto& s = h.Add<Stepper<K>>(name);
  s.journal = &journal;
  s.name = name;
  return s;
}

// A behaviour of N ints, each set to one number.
template <int N>
class Ballast : public engine::Behaviour {
public:
  static constexpr std::string_view kTypeName = N == 1 ? "TestBallastS" : N == 9 ? "TestBallastM" : "TestBallastL";
  void Stamp(int serial) { stamp.fill(serial); }
  bool Holds(int serial) const {
    return std::all_of(stamp.begin(), stamp.end(), [serial](int v) { return v == serial; });
  }
  std::array<int, N> stamp{};
};

std::string Joined(const std::vector<std::string>& words) {
  std::string out;
  for (const std::string& w : words) out += (out.empty() ? "" : " ") + w;
  return out;
}

struct Registered {
  Registered() {
    engine::Types().Add<Recorder>();
    engine::Types().Add<Sequencer>();
    engine::Types().Add<Hook>();
    engine::Types().Add<Script>();
    engine::Types().Add<Shower>();
  }
} registered;

}  // namespace

TEST(Lifecycle, AwakeEnableStartUpdateInFrameOrder) {
  std::vector<std::string> journal;  // outlives the harness, which still reports teardown
  Harness h;
  auto& object = h.Make("A");
  object.SetActive(false);
  auto& a = object.Add<Recorder>();
  a.journal = &journal;
  a.journalUpdates = true;
  EXPECT_TRUE(journal.empty()) << "an inactive object's behaviour is not woken";

  object.SetActive(true);
  EXPECT_EQ(journal, (std::vector<std::string>{"r.Awake", "r.OnEnable"}));
  h.Frame();
  EXPECT_EQ(journal, (std::vector<std::string>{"r.Awake", "r.OnEnable", "r.Start", "r.Update", "r.LateUpdate"}));

  journal.clear();
  a.SetEnabled(false);
  a.SetEnabled(true);
  object.SetActive(false);
  h.Frame();
  EXPECT_EQ(journal, (std::vector<std::string>{"r.OnDisable", "r.OnEnable", "r.OnDisable"}));
  EXPECT_EQ(a.updates, 1);
}

TEST(Lifecycle, UpdatesFollowSceneOrderDepthFirst) {
  std::vector<std::string> journal;  // outlives the harness, which still reports teardown
  Harness h;
  auto make = [&](std::string_view path, std::string label) {
    auto& r = h.Add<Recorder>(path);
    r.label = std::move(label);
    r.journal = &journal;
    r.journalUpdates = true;
  };
  make("Root", "root");
  make("Root/Child", "child");
  make("Other", "other");
  make("Root/Child/Leaf", "leaf");
  h.Frame();
  journal.erase(std::remove_if(journal.begin(), journal.end(),
                               [](const std::string& s) { return s.find(".Update") == std::string::npos; }),
                journal.end());
  EXPECT_EQ(journal, (std::vector<std::string>{"root.Update", "child.Update", "leaf.Update", "other.Update"}));
}

TEST(Lifecycle, SwitchesDuringUpdatesTakeEffectInSceneOrder) {
  Harness h;
  auto& early = h.Add<Recorder>("Early");
  auto& hook = h.Add<Hook>("Hook");
  auto& late = h.Add<Recorder>("Late");
  auto& sleeper = h.Add<Recorder>("Sleeper");  // waits on an inactive object, never started
  h.Find("Sleeper").SetActive(false);
  h.Frames(3);
  ASSERT_EQ(late.updates, 3);

  // Switched off by an earlier update: no update that frame. Switched off above: it had
  // its update already.
  hook.onUpdate = [&] {
    early.SetEnabled(false);
    late.SetEnabled(false);
  };
  h.Frame();
  EXPECT_EQ(early.updates, 4);
  EXPECT_EQ(late.updates, 3);

  // Switched on again: the one further down runs that same frame, the one above next frame.
  hook.onUpdate = [&] {
    early.SetEnabled(true);
    late.SetEnabled(true);
    hook.onUpdate = nullptr;
  };
  h.Frame();
  EXPECT_EQ(early.updates, 4);
  EXPECT_EQ(late.updates, 4);
  h.Frame();
  EXPECT_EQ(early.updates, 5);
  EXPECT_EQ(late.updates, 5);

  // A behaviour that waited unstarted through quiet frames starts on the frame after its
  // object wakes, also when woken from an update.
  h.Frames(5);
  EXPECT_EQ(sleeper.updates, 0);
  hook.onUpdate = [&] {
    h.Find("Sleeper").SetActive(true);
    hook.onUpdate = nullptr;
  };
  h.Frame();
  EXPECT_EQ(sleeper.updates, 0) << "the frame's starts came before the updates";
  h.Frame();
  EXPECT_EQ(sleeper.updates, 1);
}

// Neighbours of one class run as one stretch: a switch made by one of them, or by one of
// another class, still takes effect at each one's turn.
TEST(Lifecycle, SwitchesAmongInterleavedClassesTakeEffectInSceneOrder) {
  struct Case {
    std::string who;  // whose step switches
    bool late;        // in LateUpdate rather than Update
    std::function<void(Harness&, std::map<std::string, engine::Behaviour*>&)> change;
    std::string frame;  // the journal of that frame
  };
  using Steppers = std::map<std::string, engine::Behaviour*>;
  const std::vector<Case> cases = {
      {"b", false, [](Harness&, Steppers& s) { s["c"]->SetEnabled(false); }, "a b x e y a' b' x' e' y'"},
      {"b", false, [](Harness&, Steppers& s) { s["a"]->SetEnabled(false); }, "a b c x e y b' c' x' e' y'"},
      {"b", false, [](Harness&, Steppers& s) { s["d"]->SetEnabled(true); }, "a b c d x e y a' b' c' d' x' e' y'"},
      {"b", false, [](Harness& h, Steppers&) { h.Find("x").Destroy(); }, "a b c e y a' b' c' e' y'"},
      {"e", false,
       [](Harness&, Steppers& s) {
         s["y"]->SetEnabled(false);
         s["a"]->SetEnabled(false);
       },
       "a b c x e b' c' x' e'"},
      {"c", false,
       [](Harness& h, Steppers& s) {
         h.Find("e").SetActive(false);
         s["d"]->SetEnabled(true);
       },
       "a b c d x y a' b' c' d' x' y'"},
      {"b", true,
       [](Harness&, Steppers& s) {
         s["c"]->SetEnabled(false);
         s["d"]->SetEnabled(true);
       },
       "a b c x e y a' b' d' x' e' y'"},
      {"x", true, [](Harness&, Steppers& s) { s["e"]->SetEnabled(false); }, "a b c x e y a' b' c' x' y'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.frame);
    std::vector<std::string> journal;
    Harness h;
    Steppers steppers;
    // Scene order a b c d (one class), x, e, y; d started once, then switched off.
    for (const char* name : {"a", "b", "c", "d"}) steppers[name] = &AddStepper<0>(h, journal, name);
    steppers["x"] = &AddStepper<1>(h, journal, "x");
    steppers["e"] = &AddStepper<0>(h, journal, "e");
    steppers["y"] = &AddStepper<1>(h, journal, "y");
    h.Frame();
    steppers["d"]->SetEnabled(false);
    h.Frame();
    EXPECT_EQ(Joined(journal), "a b c d x e y a' b' c' d' x' e' y' a b c x e y a' b' c' x' e' y'");

    journal.clear();
    std::function<void()> once = [&, done = false]() mutable {
      if (!std::exchange(done, true)) c.change(h, steppers);
    };
    if (auto* a = dynamic_cast<Stepper<0>*>(steppers[c.who]))
      (c.late ? a->onLateUpdate : a->onUpdate) = once;
    else if (auto* b = dynamic_cast<Stepper<1>*>(steppers[c.who]))
      (c.late ? b->onLateUpdate : b->onUpdate) = once;
    h.Frame();
    EXPECT_EQ(Joined(journal), c.frame);
  }
}

// A behaviour handed over with the table of a class it is not exactly runs its own steps.
TEST(Lifecycle, ABehaviourOfAnotherClassThanItsTableRunsItsOwnSteps) {
  std::vector<std::string> journal;
  Harness h;
  auto& object = h.Make("Steppers");
  for (const char* name : {"a", "b", "c"}) {
    auto& s = name == std::string("b") ? static_cast<Stepper<0>&>(object.AddBehaviour(std::make_unique<LoudStepper>(),
                                                                                      engine::TypeOf<Stepper<0>>()))
                                       : object.Add<Stepper<0>>();
    s.journal = &journal;
    s.name = name;
  }
  h.Frames(2);
  EXPECT_EQ(Joined(journal), "a b! c a' b' c' a b! c a' b' c'");
}

// Behaviours of several sizes, also one too large to be pooled, made and removed in any order:
// each keeps its memory to itself.
TEST(Lifecycle, BehavioursMadeAndRemovedInAnyOrderKeepTheirOwnMemory) {
  Harness h;
  auto& object = h.Make("Ballast");
  std::vector<std::pair<engine::Behaviour*, int>> live;
  auto holds = [](engine::Behaviour* b, int serial) {
    if (auto* s = dynamic_cast<Ballast<1>*>(b)) return s->Holds(serial);
    if (auto* m = dynamic_cast<Ballast<9>*>(b)) return m->Holds(serial);
    return dynamic_cast<Ballast<300>&>(*b).Holds(serial);
  };
  int serial = 0;
  for (int round = 0; round < 4; ++round) {
    for (int i = 0; i < 200; ++i) {
      ++serial;
      auto stamp = [&](auto& b) {
        b.Stamp(serial);
        live.emplace_back(&b, serial);
      };
      if (i % 3 == 0) stamp(object.Add<Ballast<1>>());
      if (i % 3 == 1) stamp(object.Add<Ballast<9>>());
      if (i % 3 == 2) stamp(object.Add<Ballast<300>>());
    }
    // Every other one goes, those made first last.
    for (std::size_t i = live.size(); i-- > 0;)
      if (i % 2 == static_cast<std::size_t>(round % 2)) {
        object.DestroyComponent(*live[i].first);
        live.erase(live.begin() + static_cast<std::ptrdiff_t>(i));
      }
    h.Frame();
    for (const auto& [b, stamped] : live) ASSERT_TRUE(holds(b, stamped)) << "behaviour " << stamped;
  }
  EXPECT_EQ(object.Components().size(), live.size());
}

TEST(Lifecycle, DestroyHappensAtTheEndOfTheFrame) {
  std::vector<std::string> journal;  // outlives the harness, which still reports teardown
  Harness h;
  auto& r = h.Add<Recorder>("Doomed/Child");
  r.journal = &journal;
  r.journalUpdates = true;
  h.Frame();
  journal.clear();

  h.Find("Doomed").Destroy();
  EXPECT_TRUE(journal.empty()) << "nothing happens until the frame ends";
  EXPECT_EQ(h.Rt().Find("Doomed/Child"), nullptr) << "an object on its way out is no longer found";
  h.Frame();
  EXPECT_EQ(h.Rt().Find("Doomed"), nullptr);
  EXPECT_EQ(journal, (std::vector<std::string>{"r.OnDisable", "r.OnDestroy"}))
      << "no further update once destroyed, then disabled and destroyed at the frame's end";
}

TEST(Time, PerFrameWorkRunsAtAnyTimeScale) {
  for (float scale : {1.0f, 0.01f, 0.0f}) {
    Harness h;
    auto& r = h.Add<Recorder>("A");
    h.Time().timeScale = scale;
    h.Frames(10);
    EXPECT_EQ(r.updates, 10) << "time scale " << scale;
    EXPECT_NEAR(h.Time().deltaTime, Harness::kFrame * scale, 1e-7);
    EXPECT_NEAR(h.Time().unscaledDeltaTime, Harness::kFrame, 1e-7);
  }
}

TEST(Sequences, ScaledWaitsStretchAtSmallTimeScaleRealtimeWaitsDoNot) {
  Harness h;
  auto& s = h.Add<Sequencer>("S");
  h.Time().timeScale = 0.01f;
  s.StartSequence("scaled", s.Scaled(1.0));
  s.StartSequence("real", s.Realtime(1.0));
  h.Seconds(1.05);
  EXPECT_EQ(s.realDone, 1);
  EXPECT_EQ(s.scaledDone, 0);
  h.Seconds(98.0);
  EXPECT_EQ(s.scaledDone, 0) << "1 scaled second is 100 real seconds at 0.01";
  h.Seconds(1.5);
  EXPECT_EQ(s.scaledDone, 1);
}

TEST(Sequences, TimeScaleZeroFreezesScaledWaitsOnly) {
  Harness h;
  auto& s = h.Add<Sequencer>("S");
  h.Time().timeScale = 0;
  s.StartSequence("scaled", s.Scaled(0.5));
  s.StartSequence("real", s.Realtime(0.5));
  h.Seconds(5);
  EXPECT_EQ(s.scaledDone, 0);
  EXPECT_EQ(s.realDone, 1);
}

TEST(Sequences, WaitEndsOnTheFrameItsTimeIsReached) {
  Harness h;
  auto& s = h.Add<Sequencer>("S");
  s.StartSequence("scaled", s.Scaled(2.5));
  h.Frames(149);
  EXPECT_EQ(s.scaledDone, 0);
  h.Frame();
  EXPECT_EQ(s.scaledDone, 1) << "150 frames of 1/60 s are 2.5 s";
}

// Frames before the earliest timed wait skip the sequencer's scan: a shorter wait started
// later, in either clock, still ends on time.
TEST(Sequences, ALaterShorterWaitEndsBeforeAnEarlierLongerOne) {
  for (bool realtime : {false, true}) {
    Harness h;
    auto& s = h.Add<Sequencer>("S");
    auto start = [&](double seconds) { s.StartSequence("w", realtime ? s.Realtime(seconds) : s.Scaled(seconds)); };
    int& done = realtime ? s.realDone : s.scaledDone;
    start(10);
    h.Seconds(1);
    start(0.5);
    h.Seconds(0.45);
    EXPECT_EQ(done, 0) << "realtime " << realtime;
    h.Seconds(0.1);
    EXPECT_EQ(done, 1) << "realtime " << realtime << ": the short wait ends at 1.5 s";
    h.Seconds(8.3);
    EXPECT_EQ(done, 1) << "realtime " << realtime;
    h.Seconds(0.3);
    EXPECT_EQ(done, 2) << "realtime " << realtime << ": the long one at 10 s";
  }
}

TEST(Sequences, FrameWaitsAndPredicates) {
  Harness h;
  auto& s = h.Add<Sequencer>("S");
  h.Frame();
  s.StartSequence("steps", s.Steps());
  s.StartSequence("end", s.AtEnd());
  s.StartSequence("flag", s.WaitFlag());
  EXPECT_EQ(s.steps, 1) << "a sequence runs up to its first wait when started";
  h.Frames(3);
  EXPECT_EQ(s.steps, 4);
  EXPECT_EQ(s.endOfFrames, 3);
  EXPECT_EQ(s.updatesSeen, 2) << "end-of-frame waits resume after the frame's updates";
  EXPECT_EQ(s.flagSeen, 0);
  s.flag = true;
  h.Frame();
  EXPECT_EQ(s.flagSeen, 1);
}

TEST(Sequences, CopiesOfOneNameRunTogetherAndStopTogether) {
  Harness h;
  auto& s = h.Add<Sequencer>("S");
  s.StartSequence("hold", s.Scaled(1.0));
  s.StartSequence("hold", s.Scaled(2.0));
  s.StartSequence("other", s.Scaled(1.0));
  EXPECT_EQ(s.RunningSequences("hold"), 2);
  h.Seconds(1.1);
  EXPECT_EQ(s.scaledDone, 2);
  EXPECT_EQ(s.RunningSequences("hold"), 1);
  s.StopSequence("hold");
  h.Seconds(2);
  EXPECT_EQ(s.scaledDone, 2);
}

// Owners' sequences lie interleaved in the sequencer: ending one owner's, and reusing their
// room for new ones, leaves every other owner's counting, stopping and waits to itself.
TEST(Sequences, EachOwnerCountsAndStopsOnlyItsOwn) {
  Harness h;
  auto& a = h.Add<Sequencer>("A");
  auto& b = h.Add<Sequencer>("B");
  auto& c = h.Add<Sequencer>("C");
  for (Sequencer* s : {&a, &b, &c}) {
    s->StartSequence("short", s->Scaled(0.5));
    s->StartSequence("long", s->Scaled(1.0));
  }
  h.Find("B").Destroy();
  h.Frame();
  a.StartSequence("late", a.Scaled(0.5));
  c.StopSequence("short");
  EXPECT_EQ(a.RunningSequences(), 3);
  EXPECT_EQ(c.RunningSequences(), 1);
  EXPECT_EQ(c.RunningSequences("long"), 1);
  h.Seconds(0.6);
  EXPECT_EQ(a.scaledDone, 2) << "short and late";
  EXPECT_EQ(c.scaledDone, 0);
  a.StopSequence("long");
  h.Seconds(0.6);
  EXPECT_EQ(a.scaledDone, 2);
  EXPECT_EQ(c.scaledDone, 1);
  EXPECT_EQ(h.Rt().GetSequencer().RunningCount(), 0u);
}

TEST(Sequences, EndWhenDisabledDeactivatedOrDestroyed) {
  enum class How { Disable, DeactivateParent, Destroy, UnloadScene };
  for (How how : {How::Disable, How::DeactivateParent, How::Destroy, How::UnloadScene}) {
    Harness h;
    h.DefineScene("empty", [](engine::Scene&) {});
    auto& s = h.Add<Sequencer>("Parent/S");
    s.StartSequence("wait", s.Scaled(0.5));
    s.StartSequence("real", s.Realtime(0.5));
    s.InvokeRepeating("Tick", 0.1f, 0.1f);
    h.Frames(2);
    switch (how) {
      case How::Disable: s.SetEnabled(false); break;
      case How::DeactivateParent: h.Find("Parent").SetActive(false); break;
      case How::Destroy: h.Find("Parent/S").Destroy(); break;
      case How::UnloadScene: h.Rt().GetScenes().Load("empty"); break;
    }
    const int ticks = s.ticks;
    h.Frame();  // destruction and loads happen at the end of this frame
    EXPECT_EQ(h.Rt().GetSequencer().RunningCount(), 0u) << static_cast<int>(how);
    if (how == How::Disable || how == How::DeactivateParent) {
      h.Seconds(1);
      EXPECT_EQ(s.scaledDone + s.realDone, 0) << static_cast<int>(how);
      EXPECT_EQ(s.ticks, ticks) << static_cast<int>(how);
      EXPECT_FALSE(s.IsInvoking("Tick"));
    }
  }
}

// Waits that end in one frame resume in start order whatever order they began in, and one
// stopped, or whose owner is destroyed, by a sequence resumed before it in that frame does not
// resume. Frames are freed after the frame's sequences (finished or stopped), or at the frame's
// end (owner destroyed). The same alone and among hundreds of waits, one ending every frame.
TEST(Sequences, SameFrameOrderStopsAndFreeingHoldAmongManyWaits) {
  for (bool shower : {false, true}) {
    std::vector<std::string> journal;  // outlives the harness, which frees what is left
    Harness h;
    auto& clock = h.Add<Recorder>("Clock");
    clock.label = "frame";
    if (shower) h.Add<Shower>("Sky");
    auto& a = h.Add<Script>("A");
    auto& b = h.Add<Script>("B");
    auto& c = h.Add<Script>("C");
    h.Frames(330);  // 5.5 s: a shower has some 300 copies waiting, one ending each frame
    // Due 6.513, 6.505, 6.508 and 6.503 s: all in the frame that reaches 6.517 s, in the
    // reverse of start order, and a's last wait began half a second after the others'.
    a.Go(journal, "a", {0.49, 0.513}, [&] {
      b.StopSequence("b2");
      h.Find("C").Destroy();
      a.Go(journal, "d", {0});
    });
    b.Go(journal, "b", {1.005});
    b.Go(journal, "b2", {1.008});
    c.Go(journal, "c", {1.003});
    h.Frames(60);
    EXPECT_EQ(journal.size(), 4u) << "shower " << shower << ": nothing ends before 6.5 s";
    journal.clear();
    clock.journal = &journal;
    clock.journalUpdates = true;
    h.Frames(2);
    clock.journal = nullptr;
    const std::vector<std::string> expected = {
        "frame.Update",    "a", "d.start", "b", "~a", "~b", "~b2", "frame.LateUpdate", "~c", "frame.Update", "d", "~d",
        "frame.LateUpdate"};
    EXPECT_EQ(journal, expected) << "shower " << shower;
  }
}

// A component destroyed in the middle of a frame resumes no timed wait, frame wait or
// condition from then on, whether the frame scans its sequences or, among a shower with only
// timed waits, takes them by due time; its end-of-frame wait still ends in that frame.
TEST(Sequences, ADestroyedComponentWaitsOnlyForTheFrameEnd) {
  using Journal = std::vector<std::string>;
  for (bool shower : {false, true}) {
    Journal journal;  // outlives the harness
    Harness h;
    if (shower) h.Add<Shower>("Sky");
    auto& a = h.Add<Sequencer>("A");
    auto& b = h.Add<Sequencer>("A");
    h.Frames(330);
    a.StartSequence("destroy", [](Sequencer& other) -> Sequence {
      co_await engine::Wait(0.5);
      other.Object().DestroyComponent(other);
    }(b));
    b.StartSequence("scaled", [](Journal& j) -> Sequence {
      co_await engine::Wait(0.5);
      j.push_back("scaled");
    }(journal));
    b.StartSequence("real", [](Journal& j) -> Sequence {
      co_await engine::WaitRealtime(0.5);
      j.push_back("real");
    }(journal));
    b.StartSequence("end", [](Journal& j) -> Sequence {
      for (;;) {
        co_await engine::EndOfFrame();
        j.push_back("end");
      }
    }(journal));
    if (!shower) {
      b.StartSequence("steps", [](Journal& j) -> Sequence {
        for (;;) {
          co_await engine::NextFrame();
          j.push_back("step");
        }
      }(journal));
    }
    h.Frames(29);
    if (!shower) {
      b.StartSequence("flag", [](Journal& j) -> Sequence {
        co_await engine::Until([] { return true; });
        j.push_back("flag");
      }(journal));
    }
    journal.clear();
    h.Frame();
    EXPECT_EQ(journal, Journal{"end"}) << "shower " << shower;
    EXPECT_EQ(h.Rt().GetSequencer().RunningCount(), shower ? 300u : 0u) << "shower " << shower;
  }
}

// Among a shower's copies, one ending each frame, a crowd of waits ending together in either
// clock still ends on its frame, and so does a later one.
TEST(Sequences, WaitsEndingTogetherAmongAShowerEndOnTime) {
  Harness h;
  h.Add<Shower>("Sky");
  auto& s = h.Add<Sequencer>("S");
  h.Frames(330);
  for (int i = 0; i < 100; ++i) {
    s.StartSequence("scaled", s.Scaled(0.5));
    s.StartSequence("real", s.Realtime(0.5));
  }
  s.StartSequence("later", s.Scaled(1.0));
  h.Frames(29);
  EXPECT_EQ(s.scaledDone + s.realDone, 0);
  h.Frame();
  EXPECT_EQ(s.scaledDone, 100);
  EXPECT_EQ(s.realDone, 100);
  h.Frames(29);
  EXPECT_EQ(s.scaledDone, 100);
  h.Frame();
  EXPECT_EQ(s.scaledDone, 101);
}

// A sequence that throws, on its first run or after a wait, is ended and logged; the others
// waiting beside it go on.
TEST(Sequences, OneThatThrowsEndsAndIsLogged) {
  Harness h;
  auto& s = h.Add<Sequencer>("S");
  s.StartSequence("before", s.Scaled(0.5));
  s.StartSequence("at once", s.Throws(0));
  s.StartSequence("later", s.Throws(0.2));
  s.StartSequence("after", s.Scaled(0.5));
  EXPECT_TRUE(h.Log().Contains("sequence \"at once\" failed: no bus in the depot"));
  EXPECT_EQ(s.RunningSequences(), 3);
  h.Seconds(0.3);
  EXPECT_TRUE(h.Log().Contains("sequence \"later\" failed: no bus in the depot"));
  EXPECT_EQ(s.RunningSequences(), 2);
  h.Seconds(0.3);
  EXPECT_EQ(s.scaledDone, 2);
  EXPECT_EQ(h.Rt().GetSequencer().RunningCount(), 0u);
}

TEST(DelayedCalls, OnceRepeatingAndCancel) {
  Harness h;
  auto& s = h.Add<Sequencer>("S");
  s.Invoke("Tick", 0.5f);
  h.Seconds(0.45);
  EXPECT_EQ(s.ticks, 0);
  h.Seconds(0.1);
  EXPECT_EQ(s.ticks, 1);
  h.Seconds(1);
  EXPECT_EQ(s.ticks, 1);

  s.InvokeRepeating("Tick", 0.0f, 0.25f);
  h.Seconds(1.01);
  EXPECT_EQ(s.ticks, 1 + 5) << "at 0, 0.25, 0.5, 0.75 and 1.0";
  s.CancelInvoke("Tick");
  h.Seconds(1);
  EXPECT_EQ(s.ticks, 6);

  s.Invoke("NoSuchOperation", 0.1f);
  EXPECT_TRUE(h.Log().Contains("NoSuchOperation"));
}

// Frames before the earliest call skip the calls: a shorter call made later still comes on
// time. Calls due in one frame come in the order they were made, whoever owns them; a call
// made in an update or by another call waits for a later frame, even with no delay.
TEST(DelayedCalls, ComeOnTimeAndInTheOrderMade) {
  Harness h;
  std::vector<std::string> journal;
  auto& a = h.Add<Sequencer>("A");
  auto& b = h.Add<Sequencer>("B");
  a.label = "a";
  b.label = "b";
  a.journal = b.journal = &journal;
  a.Invoke("Tick", 10.0f);
  h.Seconds(1);
  a.Invoke("Tick", 0.5f);
  h.Seconds(0.45);
  EXPECT_TRUE(journal.empty());
  h.Seconds(0.1);
  EXPECT_EQ(journal, (std::vector<std::string>{"a.Tick"})) << "the short call comes at 1.5 s";
  a.CancelInvoke();
  journal.clear();

  a.Invoke("Tock", 0.3f);
  b.Invoke("Tick", 0.2f);
  a.InvokeRepeating("Tick", 0.1f, 0.1f);
  b.Invoke("Tock", 0.25f);
  b.CancelInvoke("Tock");
  b.Invoke("Tock", 0.2f);
  h.Seconds(0.34);
  a.CancelInvoke("Tick");
  h.Seconds(1);
  EXPECT_EQ(journal, (std::vector<std::string>{"a.Tick", "b.Tick", "a.Tick", "b.Tock", "a.Tock", "a.Tick"}));
  EXPECT_FALSE(a.IsInvoking("Tick"));
  EXPECT_FALSE(b.IsInvoking(""));
  journal.clear();

  auto& hook = h.Add<Hook>("Hook");
  hook.onUpdate = [&] {
    hook.onUpdate = nullptr;
    a.Invoke("Chain", 0);
  };
  h.Frame();
  EXPECT_TRUE(journal.empty()) << "a call made in an update comes in a later frame";
  h.Frame();
  EXPECT_EQ(journal, (std::vector<std::string>{"a.Chain"}));
  h.Frame();
  EXPECT_EQ(journal, (std::vector<std::string>{"a.Chain", "a.Tick"})) << "and one made by a call";
}

TEST(DelayedCalls, FollowScaledTime) {
  Harness h;
  auto& s = h.Add<Sequencer>("S");
  h.Time().timeScale = 0.01f;
  s.Invoke("Tick", 0.1f);
  h.Seconds(9);
  EXPECT_EQ(s.ticks, 0);
  h.Seconds(1.1);
  EXPECT_EQ(s.ticks, 1);
}

TEST(Scenes, LoadKeepsKeptObjectsAndDestroysTheRest) {
  std::vector<std::string> journal;
  Harness h;
  h.DefineScene("first", [](engine::Scene& s) { s.CreateObject("Level").Add<Recorder>().label = "level"; });
  h.DefineScene("second", [](engine::Scene& s) { s.CreateObject("Menu"); });
  h.Rt().GetScenes().SetBuildList({"first", "second"});
  h.Load("first");
  h.Find("Level").Get<Recorder>()->journal = &journal;
  auto& keeper = h.Add<Recorder>("Manager");
  keeper.label = "manager";
  keeper.journal = &journal;
  h.Rt().KeepAcrossLoads(keeper.Object());
  h.Frame();
  journal.clear();

  h.Rt().GetScenes().Load(1);
  EXPECT_EQ(h.Rt().GetScenes().ActiveBuildIndex(), 0) << "the load waits for the end of the frame";
  h.Frame();
  EXPECT_EQ(h.Rt().GetScenes().ActiveBuildIndex(), 1);
  EXPECT_EQ(h.Rt().GetScenes().ActiveName(), "second");
  EXPECT_EQ(h.Rt().Find("Level"), nullptr);
  EXPECT_NE(h.Rt().Find("Menu"), nullptr);
  EXPECT_EQ(h.Rt().Find("Manager"), &keeper.Object());
  EXPECT_EQ(journal, (std::vector<std::string>{"level.OnDisable", "level.OnDestroy"}));
  int before = keeper.updates;
  h.Frame();
  EXPECT_EQ(keeper.updates, before + 1) << "kept objects go on updating";
}

TEST(Scenes, ARootLeavingWhileTheSceneWakesDoesNotStopTheOthersWaking) {
  std::vector<std::string> journal;
  Harness h;
  h.DefineScene("level", [&](engine::Scene& s) {
    s.CreateObject("Manager").Add<Keeper>();
    for (const char* name : {"First", "Second"}) {
      auto& r = s.CreateObject(name).Add<Recorder>();
      r.label = name;
      r.journal = &journal;
    }
  });
  h.Load("level");
  EXPECT_EQ(journal, (std::vector<std::string>{"First.Awake", "First.OnEnable", "Second.Awake", "Second.OnEnable"}));
  EXPECT_EQ(&h.Find("Manager").GetScene(), &h.Rt().KeptScene());
}

TEST(Scenes, LastRequestOfAFrameWins) {
  Harness h;
  for (const char* name : {"a", "b", "c"}) h.DefineScene(name, [](engine::Scene&) {});
  h.Rt().GetScenes().SetBuildList({"a", "b", "c"});
  h.Load("a");
  h.Rt().GetScenes().Load("c");
  h.Rt().GetScenes().Load(1);
  h.Frame();
  EXPECT_EQ(h.Rt().GetScenes().ActiveName(), "b");
  EXPECT_EQ(h.Rt().GetScenes().LoadCount(), 2);

  h.Rt().GetScenes().Load(7);
  h.Rt().GetScenes().Load("nowhere");
  h.Frame();
  EXPECT_EQ(h.Rt().GetScenes().ActiveName(), "b") << "a bad request is refused, the scene stays";
  EXPECT_TRUE(h.Log().Contains("build index 7"));
  EXPECT_TRUE(h.Log().Contains("nowhere"));
}

TEST(Scenes, FindByPathAndTag) {
  Harness h;
  auto& label = h.Make("HUD/Panel/Label");
  label.SetTag("Player");
  h.Make("HUD/Other").SetTag("Player");
  EXPECT_EQ(h.Rt().Find("HUD/Panel/Label"), &label);
  EXPECT_EQ(h.Find("HUD").FindChild("Panel/Label"), &label);
  EXPECT_EQ(h.Rt().Find("HUD/Missing"), nullptr);
  EXPECT_EQ(h.Rt().FindWithTag("Player"), &label);
  EXPECT_EQ(h.Scene().FindAllWithTag("Player").size(), 2u);
  label.SetActive(false);
  EXPECT_EQ(h.Scene().FindAllWithTag("Player").size(), 1u) << "inactive objects are not found by tag";
  EXPECT_EQ(label.Path(), "HUD/Panel/Label");

  // The look-up follows every change of the tree and of tags, in scene order.
  label.SetActive(true);
  auto& first = h.Make("A");
  first.SetTag("Player");
  EXPECT_EQ(h.Rt().FindWithTag("Player"), &label) << "a new root comes after HUD";
  first.SetParent(&h.Find("HUD"), false);
  h.Find("HUD").Child(0).SetParent(nullptr, false);  // Panel leaves HUD for the end of the roots
  EXPECT_EQ(h.Rt().FindWithTag("Player"), &h.Find("HUD/Other"));
  h.Find("HUD/Other").SetTag("Driver");
  EXPECT_EQ(h.Rt().FindWithTag("Player"), &first);
  EXPECT_EQ(h.Rt().FindWithTag("Driver"), &h.Find("HUD/Other"));
  first.Destroy();
  EXPECT_EQ(h.Rt().FindWithTag("Player"), &label) << "an object being destroyed is not found";
  h.Frame();
  EXPECT_EQ(h.Scene().FindAllWithTag("Player").size(), 1u);

  // The default tag is found like any other, in scene order, though the index leaves it out.
  auto& hud = h.Find("HUD");
  auto& panel = h.Find("Panel");
  EXPECT_EQ(h.Rt().FindWithTag("Untagged"), &hud);
  hud.SetActive(false);
  EXPECT_EQ(h.Rt().FindWithTag("Untagged"), &panel);
  panel.SetTag("Driver");
  EXPECT_EQ(h.Rt().FindWithTag("Untagged"), nullptr);
  EXPECT_TRUE(h.Scene().FindAllWithTag("Untagged").empty());
  hud.SetActive(true);
  EXPECT_EQ(h.Scene().FindAllWithTag("Untagged"), std::vector<engine::SceneObject*>{&hud});
  EXPECT_EQ(h.Scene().FindAllWithTag("Driver"), (std::vector<engine::SceneObject*>{&h.Find("HUD/Other"), &panel}));
}

TEST(Fields, TableReadsWritesAndCallsByName) {
  Harness h;
  auto& r = h.Add<Recorder>("A");
  const engine::TypeInfo& type = r.Type();
  ASSERT_EQ(engine::Types().Find("Recorder"), &type);

  EXPECT_EQ(type.Field("count")->set(r, {false, {7}}), "");
  EXPECT_EQ(r.count, 7);
  EXPECT_EQ(type.Field("speed")->set(r, {false, {3}}), "") << "an integer fits a float field";
  EXPECT_FLOAT_EQ(r.speed, 3.0f);
  EXPECT_NE(type.Field("count")->set(r, {false, {std::string("x")}}), "");
  EXPECT_EQ(r.count, 7) << "a value that does not fit leaves the field alone";
  EXPECT_EQ(std::get<std::string>(type.Field("label")->get(r).items.at(0)), "r");

  h.Call("A", "Recorder", "Bump");
  h.Call("A", "Recorder", "Add", 5);
  h.Call("A", "Recorder", "Say", std::string("hello"));
  EXPECT_EQ(r.count, 13);
  EXPECT_EQ(r.label, "hello");
  EXPECT_FALSE(r.Call("Missing"));
  EXPECT_TRUE(h.Log().Contains("Recorder.Missing"));

  engine::OpBinding binding{&r, "Add", 2};
  EXPECT_TRUE(binding.Invoke());
  EXPECT_EQ(r.count, 15);

  // Private state shown for reading: in its own list, never a scene-data field, never set.
  ASSERT_NE(type.Readable("updates"), nullptr);
  EXPECT_EQ(type.Field("updates"), nullptr);
  r.updates = 4;
  EXPECT_EQ(std::get<int>(type.Readable("updates")->get(r).items.at(0)), 4);
  EXPECT_NE(type.Readable("updates")->set(r, {false, {9}}), "");
  EXPECT_EQ(r.updates, 4);
}

// Content switches panels with ObjectSwitch: ShowOnly hides the others before showing its own,
// so a panel listed in both ends up shown.
TEST(ObjectSwitch, ShowHideToggleAndShowOnly) {
  testing_support::Harness h;
  auto& a = h.Make("A");
  auto& b = h.Make("B");
  auto& sw = h.Add<engine::ObjectSwitch>("Switch");
  sw.objects = {&a, nullptr};
  sw.others = {&a, &b};
  sw.Hide();
  EXPECT_FALSE(a.ActiveSelf());
  sw.Toggle();
  EXPECT_TRUE(a.ActiveSelf());
  sw.ShowOnly();
  EXPECT_TRUE(a.ActiveSelf());
  EXPECT_FALSE(b.ActiveSelf());
  h.Call("Switch", "ObjectSwitch", "Hide");
  EXPECT_FALSE(a.ActiveSelf());
}
