// Scene files, prefabs and the asset file: every class of loader error with its message, the
// all-or-nothing build, prefab overrides and references, waking after the fields are set,
// assets shared across scene loads, run-time spawns, and the check of the real content.
#include "engine/content/Content.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <nlohmann/json.hpp>
#include <random>
#include <string>
#include <vector>

#include "engine/anim/AnimatorDefinition.h"
#include "engine/audio/SoundClip.h"
#include "engine/content/JsonText.h"
#include "engine/content/MeshFile.h"
#include "engine/render/Image.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "engine/ui/Font.h"
#include "engine/ui/Widgets.h"
#include "tests/support/Harness.h"

namespace fs = std::filesystem;
using engine::content::LoadError;
using testing_support::Harness;

namespace {

class ContentProbe;

// A component with a field of every kind the loader fills.
class ContentDoor : public engine::Behaviour {
public:
  // Scene and prefab files name the class by this text, both as a component's "type" and after the
  // colon of a reference such as "B:ContentDoor". The expected messages below spell it out too, so
  // a change here has to reach them as well.
  static constexpr std::string_view kTypeName = "ContentDoor";
  // Ties each key of the JSON to a member and makes Open callable from a binding. The order of the
  // Field calls matters: the loader's unknown-field message lists the fields in this order, and
  // kDoorFields repeats that list word for word. A field added here must be added there at the
  // same place.
  static void Describe(engine::TypeBuilder<ContentDoor>& t) {
    t.Field("speed", &ContentDoor::speed)
        .Field("count", &ContentDoor::count)
        .Field("open", &ContentDoor::open)
        .Field("label", &ContentDoor::label)
        .Field("offset", &ContentDoor::offset)
        .Field("tint", &ContentDoor::tint)
        .Field("panel", &ContentDoor::panel)
        .Field("partner", &ContentDoor::partner)
        .Field("material", &ContentDoor::material)
        .Field("onOpen", &ContentDoor::onOpen)
        .Field("stops", &ContentDoor::stops)
        .Op("Open", &ContentDoor::Open);
  }
  // Copies what the loader had filled in by the time the component woke. A test compares these
  // copies with the final fields: if waking came before the fields were set, awakeSpeed would hold
  // the default 1 instead of an overridden 3, and awakePanel would be null.
  void Awake() override {
    awakeSpeed = speed;
    awakePanel = panel;
    awakeBindings = onOpen.size();
    ++awakes;
  }
  // Invokes the bindings in list order. A test calls this directly and then reads
  // ContentProbe::calls on the targets to see which bindings the loader really attached, with
  // which argument.
  void Open() {
    opened = true;
    for (const auto& b : onOpen) b.Invoke();
  }

  // The default shows through when a file gives no speed. The lamp prefab sets just a label, so a
  // lamp that wakes records an awakeSpeed of 1.
  float speed = 1;
  int count = 0;
  bool open = false;
  std::string label;
  engine::Vec3 offset;
  engine::Color tint;
  // Written in JSON as an object path. In a scene the path starts at the top of the scene, in a
  // prefab below the prefab's root, where "." is the root of the instance itself. Two stations
  // made from one prefab therefore get two different panels.
  engine::SceneObject* panel = nullptr;
  ContentDoor* partner = nullptr;
  engine::Material* material = nullptr;
  // An override replaces this list as a whole and does not append to it. The station prefab gives
  // one binding; an override with two leaves two, and the prefab's "Add 7" is gone from that
  // instance.
  std::vector<engine::OpBinding> onOpen;
  std::vector<engine::SceneObject*> stops;

  // The value -1 means that Awake has not run, since no file in these tests sets a speed of -1.
  // The spawn test uses it to tell a lamp below an inactive sign from one that has woken.
  float awakeSpeed = -1;
  engine::SceneObject* awakePanel = nullptr;
  std::size_t awakeBindings = 0;
  bool opened = false;
  // One counter for all doors of the process, not one for each object. The ContentTest constructor
  // sets it back to 0, so that a test sees just its own wakings; without that the checks for 0 and
  // 1 would depend on which tests ran before.
  static inline int awakes = 0;
};

// The target of the bindings. Its three operations cover the argument kinds tested here: none, an
// integer and a string. Each call is appended to a list as text, so one comparison checks the
// operation, its argument, the number of calls and their order.
class ContentProbe : public engine::Behaviour {
public:
  static constexpr std::string_view kTypeName = "ContentProbe";
  // The order of the Op calls is part of an expected message: a binding to a missing operation is
  // answered with "its operations are Ping, Add, Say".
  static void Describe(engine::TypeBuilder<ContentProbe>& t) {
    t.Op("Ping", &ContentProbe::Ping).Op("Add", &ContentProbe::Add).Op("Say", &ContentProbe::Say);
  }
  void Ping() { calls.push_back("Ping"); }
  void Add(int n) { calls.push_back("Add " + std::to_string(n)); }
  void Say(const std::string& s) { calls.push_back("Say " + s); }
  std::vector<std::string> calls;
};

// A directory of its own under the system's temporary path, made by the constructor and removed
// with its contents by the destructor. Tests write their content files here, so nothing is left
// over from an earlier test and several runs can go on at once.
class TempDir {
public:
  TempDir() {
    // The random number keeps processes that run at the same time apart, and the counter keeps the
    // directories of one process apart. Both are needed in practice: one test here holds the
    // fixture's directory and also makes a new one for each error case. The counter is atomic, so
    // it gives distinct numbers across threads too.
    static std::atomic<int> counter{0};
    std::random_device random;
    path_ =
        fs::temp_directory_path() / ("busline-content-" + std::to_string(random()) + "-" + std::to_string(counter++));
    fs::create_directories(path_);
  }
  ~TempDir() {
    // The overload with an error code reports a failed removal through ec instead of throwing,
    // which in a destructor would end the whole test program. A directory that cannot be removed
    // is simply left behind.
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  // Joins without normalising, so a path such as "more/../assets.json" reaches the loader exactly
  // as written. A later test depends on that to name one file in two ways.
  std::string Path(const std::string& relative) const { return (path_ / relative).string(); }
  std::string Root() const { return path_.string(); }

private:
  fs::path path_;
};

// A 16-bit mono WAV of `samples` silent samples at 8000 Hz.
std::vector<std::uint8_t> Wav(std::uint32_t samples) {
  std::vector<std::uint8_t> b;
  // WAV numbers are little-endian, so the low byte goes first, whatever the byte order of the
  // machine: 8000 is 0x1F40 and is written as 40 1F 00 00.
  auto u32 = [&](std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
  };
  auto u16 = [&](std::uint16_t v) {
    b.push_back(static_cast<std::uint8_t>(v));
    b.push_back(static_cast<std::uint8_t>(v >> 8));
  };
  auto tag = [&](const char* t) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(t[i]));
  };
  tag("RIFF");
  // The size counts what follows this field: 4 bytes for "WAVE", 8 + 16 for the fmt chunk and 8
  // for the header of the data chunk make 36, and each sample adds 2 bytes. For 800 samples that
  // is 1636, in a file of 1644 bytes.
  u32(36 + samples * 2);
  tag("WAVE");
  tag("fmt ");
  u32(16);
  // The fmt body: encoding 1 (PCM), one channel, 8000 frames a second, 16000 bytes a second (8000
  // frames of 2 bytes), 2 bytes a frame and 16 bits a sample. These values depend on one another,
  // so a change of rate or width has to be carried through all of them.
  u16(1);
  u16(1);
  u32(8000);
  u32(16000);
  u16(2);
  u16(16);
  tag("data");
  u32(samples * 2);
  b.resize(b.size() + samples * 2, 0);
  return b;
}

// The base of the file-driven tests. The members are built before the constructor's body, so the
// directory and the run exist when the content path is set. A test writes files with Write or
// WriteBytes, loads them, and compares the errors as text.
class ContentTest : public ::testing::Test {
protected:
  ContentTest() {
    // The registry is reached without a run and is shared by all of them: a test that makes its
    // own Harness still finds these two types. They have to be there before a file is loaded, or
    // each component that names them would be reported as an unknown type.
    engine::Types().Add<ContentDoor>();
    engine::Types().Add<ContentProbe>();
    // Makes the temporary directory the place where the loader looks for
    // prefabs/<name>.prefab.json and for assets.json. Scene files written below it can then name
    // prefabs and assets without saying where they are.
    engine::content::SetContentPaths(h.Rt(), {dir.Root()});
    ContentDoor::awakes = 0;
  }

  // Creates the directories on the way and replaces a file that already exists, which one test
  // uses to correct the fixture's scene. The stream is a temporary, so the file is flushed and
  // closed at the end of the statement, before a loader can open it. Binary mode keeps line ends
  // as given, on which the reported columns and byte contents depend.
  void Write(const std::string& relative, const std::string& text) {
    fs::create_directories(fs::path(dir.Path(relative)).parent_path());
    std::ofstream(dir.Path(relative), std::ios::binary) << text;
  }
  void WriteBytes(const std::string& relative, const std::vector<std::uint8_t>& bytes) {
    fs::create_directories(fs::path(dir.Path(relative)).parent_path());
    std::ofstream(dir.Path(relative), std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }

  // The errors of loading scenes/<name>.scene.json into the active scene, as text, with the
  // temporary directory written as "$".
  std::vector<std::string> Load(const std::string& name = "test") {
    return Texts(engine::content::LoadSceneFile(dir.Path("scenes/" + name + ".scene.json"), h.Scene()));
  }
  std::vector<std::string> Texts(const std::vector<LoadError>& errors) {
    std::vector<std::string> out;
    for (const auto& e : errors) out.push_back(Relative(e.ToString()));
    return out;
  }
  // Messages hold the full path of the file, which differs from run to run. Replacing the root by
  // "$" gives a fixed text to compare with. Each search starts again from the beginning and the
  // loop ends because "$" does not contain the root; a message that names two files, such as a
  // missing prefab, has both shortened.
  std::string Relative(std::string text) {
    const std::string root = dir.Root();
    for (std::size_t at; (at = text.find(root)) != std::string::npos;) text.replace(at, root.size(), "$");
    return text;
  }
  template <class T>
  T& Component(const char* path) {
    T* t = h.Find(path).Get<T>();
    EXPECT_NE(t, nullptr) << path;
    return *t;
  }

  TempDir dir;
  // Declared after the directory, so it is destroyed first: the run is gone before its files are
  // removed.
  Harness h;
};

// ---- Loader errors, one class each, with the whole message -------------------------------

struct ErrorCase {
  const char* what;
  std::map<std::string, std::string> files;  // relative path -> text; the scene is scenes/test.scene.json
  std::vector<std::string> errors;
};

// Two objects to point at: A with a door and a probe, B with a probe.
constexpr const char* kHead = R"({"objects": [
  {"name": "B", "components": [{"type": "ContentProbe"}], "children": [{"name": "Panel"}]},
  {"name": "A", "components": [{"type": "ContentProbe"}, {"type": "ContentDoor", )";
// Closes, in this order, the door, A's component list, A itself, the list of objects and the file.
// kHead leaves exactly these five open.
constexpr const char* kTail = "}]}]}";
// Puts the given fields into A's second component. A is the second object, so the location of a
// faulty field begins with /objects/1/components/1/ in all rows built this way.
std::string Door(const std::string& fields) { return kHead + fields + kTail; }

// The end of the unknown-field message, in the order in which ContentDoor::Describe registers its
// fields. It stands before kErrorCases because that table uses it while it is being built, and
// globals of one source file are initialised from top to bottom.
const std::string kDoorFields =
    "its fields are speed, count, open, label, offset, tint, panel, partner, material, onOpen, stops";

// Columns count from 1. In the nesting row the text before the first bracket is 12 characters long
// and its brace is level 1, so the 1000th bracket, at column 1012, opens level 1001 and is the
// first one refused. In the row with a broken prefab used twice, the fault is expected once, under
// the prefab's own file. In the cycle row the error belongs to b, whose child leads back to a.
const std::vector<ErrorCase> kErrorCases = {
    {"unknown component type",
     {{"scenes/test.scene.json", R"({"objects": [{"name": "A", "components": [{"type": "Buton"}]}]})"}},
     {R"($/scenes/test.scene.json: /objects/0/components/0/type: unknown component type "Buton" (did you mean "Button"?))"}},
    {"unknown field",
     {{"scenes/test.scene.json", Door(R"("sped": 2)")}},
     {R"($/scenes/test.scene.json: /objects/1/components/1/sped: ContentDoor has no field "sped" (did you mean "speed"?); )" +
      kDoorFields}},
    {"wrong value type",
     {{"scenes/test.scene.json", Door(R"("speed": "fast")")}},
     {R"($/scenes/test.scene.json: /objects/1/components/1/speed: expected a number, found the string "fast")"}},
    {"integer field given a fraction",
     {{"scenes/test.scene.json", Door(R"("count": 2.5)")}},
     {R"($/scenes/test.scene.json: /objects/1/components/1/count: expected an integer, found the number 2.5)"}},
    {"colour out of range",
     {{"scenes/test.scene.json", Door(R"("tint": [255, 300, 0, 255])")}},
     {R"($/scenes/test.scene.json: /objects/1/components/1/tint: element 1: expected a byte 0..255, found the number 300)"}},
    {"unresolved object path",
     {{"scenes/test.scene.json", Door(R"("panel": "B/Panl")")}},
     {R"($/scenes/test.scene.json: /objects/1/components/1/panel: no object "B/Panl")"}},
    {"unresolved object path in an array",
     {{"scenes/test.scene.json", Door(R"("stops": ["B", "C"])")}},
     {R"($/scenes/test.scene.json: /objects/1/components/1/stops/1: no object "C")"}},
    {"unresolved behaviour reference",
     {{"scenes/test.scene.json", Door(R"("partner": "B:ContentDoor")")}},
     {R"($/scenes/test.scene.json: /objects/1/components/1/partner: "B" has no ContentDoor component)"}},
    {"behaviour reference of the wrong type",
     {{"scenes/test.scene.json", Door(R"("partner": "B:ContentProbe")")}},
     {R"($/scenes/test.scene.json: /objects/1/components/1/partner: the field takes a ContentDoor, not a ContentProbe)"}},
    {"binding to a missing operation",
     {{"scenes/test.scene.json", Door(R"("onOpen": [{"target": "B:ContentProbe", "op": "Pong"}])")}},
     {R"($/scenes/test.scene.json: /objects/1/components/1/onOpen/0/op: ContentProbe has no operation "Pong" (did you mean "Ping"?); its operations are Ping, Add, Say)"}},
    {"binding argument of the wrong kind",
     {{"scenes/test.scene.json", Door(R"("onOpen": [{"target": "B:ContentProbe", "op": "Add", "arg": "two"}])")}},
     {R"($/scenes/test.scene.json: /objects/1/components/1/onOpen/0/arg: ContentProbe.Add takes an integer: expected an integer, found the string "two")"}},
    {"binding argument to an operation that takes none",
     {{"scenes/test.scene.json", Door(R"("onOpen": [{"target": "B:ContentProbe", "op": "Ping", "arg": 1}])")}},
     {R"($/scenes/test.scene.json: /objects/1/components/1/onOpen/0/arg: ContentProbe.Ping takes no argument)"}},
    {"unknown asset",
     {{"scenes/test.scene.json", Door(R"("material": "Chrome")")}},
     {R"($/scenes/test.scene.json: /objects/1/components/1/material: no Material named "Chrome" in the assets)"}},
    {"missing prefab",
     {{"scenes/test.scene.json", R"({"objects": [{"prefab": "statoin"}]})"}},
     {R"($/scenes/test.scene.json: /objects/0/prefab: no prefab "statoin" (there is no file $/prefabs/statoin.prefab.json))"}},
    {"prefab cycle",
     {{"scenes/test.scene.json", R"({"objects": [{"prefab": "a"}]})"},
      {"prefabs/a.prefab.json", R"({"name": "A", "children": [{"prefab": "b"}]})"},
      {"prefabs/b.prefab.json", R"({"name": "B", "children": [{"prefab": "a"}]})"}},
     {R"($/prefabs/b.prefab.json: /children/0/prefab: prefab cycle: a -> b -> a)"}},
    {"an error inside a prefab names the prefab's file",
     {{"scenes/test.scene.json", R"({"objects": [{"prefab": "p"}, {"prefab": "p"}]})"},
      {"prefabs/p.prefab.json", R"({"name": "P", "components": [{"type": "ContentDoor", "panel": "Missing"}]})"}},
     {R"($/prefabs/p.prefab.json: /components/0/panel: no object "Missing" below the prefab's root)"}},
    {"override of a component the prefab lacks",
     {{"scenes/test.scene.json", R"({"objects": [{"prefab": "p", "overrides": {"Inner:ContentDoor": {"speed": 2}}}]})"},
      {"prefabs/p.prefab.json", R"({"name": "P", "children": [{"name": "Inner"}]})"}},
     {R"($/scenes/test.scene.json: /objects/0/overrides/Inner:ContentDoor: "Inner" has no ContentDoor component in prefab "p")"}},
    {"ambiguous path",
     {{"scenes/test.scene.json",
       R"({"objects": [{"name": "Twin"}, {"name": "Twin"}, {"name": "A", "components": [{"type": "ContentDoor", "panel": "Twin"}]}]})"}},
     {R"($/scenes/test.scene.json: /objects/2/components/0/panel: the path "Twin" is ambiguous: 2 objects named "Twin" at the top of the scene)"}},
    {"unknown object key",
     {{"scenes/test.scene.json", R"({"objects": [{"name": "A", "postion": [0, 0, 0]}]})"}},
     {R"($/scenes/test.scene.json: /objects/0/postion: unknown key "postion" (did you mean "position"?); expected one of name, tag, active, position, rotation, scale, components, children)"}},
    {"duplicate key",
     {{"scenes/test.scene.json", R"({"objects": [{"name": "A", "active": true, "active": false}]})"}},
     {R"($/scenes/test.scene.json: /objects/0/active: duplicate key "active"; only one may be given)"}},
    {"malformed JSON with line and column",
     {{"scenes/test.scene.json", "{\"objects\": [\n  {\"name\": \"A\",}\n]}"}},
     {R"($/scenes/test.scene.json: line 2, column 16: malformed JSON: syntax error while parsing object key - unexpected '}'; expected string literal)"}},
    {"missing file", {}, {R"($/scenes/test.scene.json: (top level): cannot read the file: no such file)"}},
    // Wrong shapes at every level are reported, never trusted.
    {"scene not an object",
     {{"scenes/test.scene.json", "[]"}},
     {R"($/scenes/test.scene.json: (top level): a scene file must be an object with "objects", found an array of 0)"}},
    {"objects not an array",
     {{"scenes/test.scene.json", R"({"objects": {}})"}},
     {R"($/scenes/test.scene.json: /objects: expected an array of objects, found an object)"}},
    {"object not an object",
     {{"scenes/test.scene.json", R"({"objects": [3]})"}},
     {R"($/scenes/test.scene.json: /objects/0: expected an object, found the number 3)"}},
    {"name with a slash",
     {{"scenes/test.scene.json", R"({"objects": [{"name": "A/B"}]})"}},
     {R"($/scenes/test.scene.json: /objects/0/name: a name cannot contain '/' or ':', which paths and references use)"}},
    {"components not an array, children not an array",
     {{"scenes/test.scene.json", R"({"objects": [{"name": "A", "components": {"type": "X"}, "children": "B"}]})"}},
     {R"($/scenes/test.scene.json: /objects/0/components: expected an array of components, found an object)",
      R"($/scenes/test.scene.json: /objects/0/children: expected an array of objects, found the string "B")"}},
    {"component without a type",
     {{"scenes/test.scene.json", R"({"objects": [{"name": "A", "components": [{"speed": 1}]}]})"}},
     {R"($/scenes/test.scene.json: /objects/0/components/0: a component needs "type", the name of its class)"}},
    {"vector of two numbers",
     {{"scenes/test.scene.json", Door(R"("offset": [1, 2])")}},
     {R"($/scenes/test.scene.json: /objects/1/components/1/offset: expected a vector [x, y, z], found an array of 2)"}},
    {"single value for an array field",
     {{"scenes/test.scene.json", Door(R"("stops": "B")")}},
     {R"($/scenes/test.scene.json: /objects/1/components/1/stops: expected an array, each item an object reference, found the string "B")"}},
    {"binding not an object",
     {{"scenes/test.scene.json", Door(R"("onOpen": ["B:ContentProbe"])")}},
     {R"($/scenes/test.scene.json: /objects/1/components/1/onOpen/0: expected a binding {"target": "path:Type", "op": "Name", "arg": ...}, found the string "B:ContentProbe")"}},
    {"overrides not an object, and a path the prefab lacks",
     {{"scenes/test.scene.json",
       R"({"objects": [{"prefab": "p", "overrides": []}, {"prefab": "p", "overrides": {"Nope:ContentDoor": {}}}]})"},
      {"prefabs/p.prefab.json", R"({"name": "P"})"}},
     {R"($/scenes/test.scene.json: /objects/0/overrides: expected an object of overrides by path, found an array of 0)",
      R"($/scenes/test.scene.json: /objects/1/overrides/Nope:ContentDoor: no object "Nope" below the prefab's root in prefab "p")"}},
    {"nesting beyond reason",
     {{"scenes/test.scene.json", "{\"objects\": " + std::string(1200, '[') + std::string(1200, ']') + "}"}},
     {R"($/scenes/test.scene.json: line 1, column 1012: values are nested more than 1000 deep)"}},
};

// Content files are read by a quick reader that leaves what it does not read to the library:
// either way the value is the library's own, and duplicate keys are named by their place.
TEST(JsonText, ContentIsReadAsTheLibraryReadsIt) {
  // Each text aims at a place where a hand-written reader could differ from the library. The
  // integers sit on both sides of the limits: 18446744073709551615 is the largest unsigned 64-bit
  // value, and one more becomes a floating-point number; -9223372036854775808 and its neighbour do
  // the same at the lower end. 1e-400 is too small for a double. The others mix comments, escapes,
  // raw UTF-8, a surrogate pair and a byte order mark.
  const std::string texts[] = {
      R"({"b": 1, "a": [true, false, null, -0, 0.5, -1.25e-3, 2E+2], "c": {}, "d": [], "e": ""})",
      "// a comment\n{\"a\": /* here too */ 1\r, \"b\": \"tab\\t quote\\\" slash\\/ \\\\\"} // last",
      R"({"big": 18446744073709551615, "bigger": 18446744073709551616, "least": -9223372036854775808,
          "less": -9223372036854775809, "tiny": 1e-400, "pi": 3.141592653589793})",
      "{\"text\": \"caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x9a\x8c\", \"escaped\": \"\\u00e9\\ud83d\\ude8c\"}",
      "\xef\xbb\xbf{\"after a byte order mark\": 1}",
  };
  for (const std::string& text : texts) {
    SCOPED_TRACE(text);
    nlohmann::ordered_json value;
    engine::content::JsonTextError error;
    ASSERT_TRUE(engine::content::ParseJsonText(text, value, error)) << error.reason;
    // The last two arguments of the library's parse let it throw on an error and skip comments.
    // Comparing the dumped text is stricter than comparing values: it also shows the order of the
    // keys and whether a number was kept as an integer or as floating point.
    EXPECT_EQ(value.dump(), nlohmann::ordered_json::parse(text, nullptr, true, true).dump());
  }

  nlohmann::ordered_json value;
  engine::content::JsonTextError error;
  std::vector<engine::content::JsonDuplicateKey> duplicates;
  ASSERT_TRUE(engine::content::ParseJsonText(
      R"({"a": [[0], {"x": 1, "b/~": 2, "x": 3, "b/~": 4}], "c": {"z": 1, "z": 2}, "c": 5})", value, error,
      &duplicates));
  EXPECT_EQ(value.dump(), R"({"a":[[0],{"x":3,"b/~":4}],"c":5})") << "a key given twice keeps its place and last value";
  // The object at /a/1 repeats both "x" and "b/~" but gives one record, for "b/~", whose repeat
  // comes later. In a JSON pointer "~" is written ~0 and "/" is written ~1, so "b/~" becomes
  // b~1~0. The repeat inside c is listed before the repeat of c itself, and it is reported
  // although the value 5 then replaces that object.
  ASSERT_EQ(duplicates.size(), 3u);
  EXPECT_EQ(duplicates[0].pointer, "/a/1/b~1~0");
  EXPECT_EQ(duplicates[1].pointer, "/c/z");
  EXPECT_EQ(duplicates[2].pointer, "/c");

  // A leading zero, a raw control character in a string, a UTF-8 sequence cut after its first
  // byte, a trailing comma, a lone slash after the value and an unfinished word. A refused text
  // must leave the value null, so a caller never sees a half-read document.
  for (const std::string broken : {"{\"a\": 01}", "{\"a\": \"\x01\"}", "{\"a\": \"\xc3\"}", "[1,]", "{} /", "nul"}) {
    nlohmann::ordered_json refused;
    EXPECT_FALSE(engine::content::ParseJsonText(broken, refused, error)) << broken;
    EXPECT_TRUE(refused.is_null());
    // Searching backwards from position 0 can match just at the start, so this asks whether the
    // location begins with that text. The column is left open because it differs from case to
    // case.
    EXPECT_EQ(error.location.rfind("line 1, column ", 0), 0u) << broken;
  }
}

TEST_F(ContentTest, EachClassOfErrorNamesFileLocationAndReason) {
  for (const ErrorCase& c : kErrorCases) {
    SCOPED_TRACE(c.what);
    // Each row gets a new directory and a new run, so files or prefabs of one row cannot serve the
    // next. The rows share names such as prefabs/p.prefab.json with different contents. The
    // component types need no new registration, as the fixture's constructor has put them in the
    // shared registry.
    TempDir own;
    Harness run;
    engine::content::SetContentPaths(run.Rt(), {own.Root()});
    for (const auto& [path, text] : c.files) {
      fs::create_directories(fs::path(own.Path(path)).parent_path());
      std::ofstream(own.Path(path)) << text;
    }
    auto errors = engine::content::LoadSceneFile(own.Path("scenes/test.scene.json"), run.Scene());
    std::vector<std::string> texts;
    for (const auto& e : errors) {
      std::string t = e.ToString();
      for (std::size_t at; (at = t.find(own.Root())) != std::string::npos;) t.replace(at, own.Root().size(), "$");
      texts.push_back(t);
    }
    EXPECT_EQ(texts, c.errors);
    EXPECT_EQ(run.Scene().RootCount(), 0u) << "a scene with errors must not be built at all";
  }
}

TEST_F(ContentTest, CollectsEveryErrorAndBuildsNothing) {
  Write("scenes/test.scene.json", R"({
    // comments are allowed
    "objects": [
      {"name": "A", "components": [
        {"type": "ContentDoor", "speed": true, "panel": "Nowhere", "onOpen": [{"target": "A:ContentProbe", "op": "Ping"}]},
        {"type": "Nope"}
      ]},
      {"name": "B", "children": [{"name": "C", "tag": 5}]}
    ]
  })");
  // The order shows two passes. The first goes over the structure of the whole file and finds the
  // unknown type and the bad tag; the second checks field values and references. That is why
  // /objects/1/children/0/tag comes before /objects/0/components/0/speed. A component of unknown
  // type does not stop the checks on its neighbours.
  EXPECT_EQ(
      Load(),
      (std::vector<std::string>{
          "$/scenes/test.scene.json: /objects/0/components/1/type: unknown component type \"Nope\"",
          "$/scenes/test.scene.json: /objects/1/children/0/tag: expected a non-empty tag, found the number 5",
          "$/scenes/test.scene.json: /objects/0/components/0/speed: expected a number, found true",
          "$/scenes/test.scene.json: /objects/0/components/0/panel: no object \"Nowhere\"",
          "$/scenes/test.scene.json: /objects/0/components/0/onOpen/0/target: \"A\" has no ContentProbe component",
      }));
  EXPECT_EQ(h.Scene().RootCount(), 0u);
  EXPECT_EQ(ContentDoor::awakes, 0) << "nothing of a failed scene may wake";
}

TEST_F(ContentTest, AFailedSceneLoadLogsEachErrorAndStartsEmpty) {
  Write("scenes/broken.scene.json",
        R"({"objects": [{"name": "A", "components": [{"type": "ContentDoor", "speed": "x"}]}, {"name": "B"}]})");
  // With a source set, scenes are loaded by name through the scene manager, as in a real run. No
  // list of errors comes back on this way, so the log is where the test looks for them.
  h.Rt().GetScenes().SetSource(engine::content::MakeSceneSource(h.Rt(), dir.Root()));
  h.Load("broken");
  EXPECT_EQ(h.Scene().Name(), "broken");
  // Object B has no fault of its own, yet it is not built either: one error anywhere leaves the
  // scene empty. The scene still becomes the active one under its name.
  EXPECT_EQ(h.Scene().RootCount(), 0u);
  EXPECT_TRUE(h.Log().Contains(dir.Root() +
                               "/scenes/broken.scene.json: /objects/0/components/0/speed: expected a number, found the "
                               "string \"x\""));
  EXPECT_EQ(ContentDoor::awakes, 0);
}

// ---- The good path ---------------------------------------------------------------------

class ContentSceneTest : public ContentTest {
protected:
  ContentSceneTest() {
    // Chrome takes its texture Steel from the included file, so includes have to be read before
    // the materials that use them. No test here has to load this file by hand: it lies at the
    // content root, where the scene loader finds it.
    Write("assets.json", R"({
      "include": ["more/ui.assets.json"],
      "materials": {"Chrome": {"shader": "standard", "mainTexture": "Steel",
                               "colors": {"_Color": [255, 128, 0, 255]}, "floats": {"_Exposure": 1.25}}}
    })");
    Write("more/ui.assets.json", R"({
      "textures": {"Steel": {"color": [10, 20, 30, 255], "size": [2, 3]}},
      "sprites": {"Badge": {"texture": "Steel", "rect": [0, 0, 2, 2]}, "Dot": {"color": [255, 255, 255]}}
    })");
    // A station: its door points at the station's root and its own panel, relative to the prefab.
    Write("prefabs/station.prefab.json", R"({
      "name": "Station", "tag": "station",
      "components": [{"type": "ContentProbe"}],
      "children": [
        {"name": "Door", "position": [1, 0, 0], "components": [
          {"type": "ContentDoor", "speed": 1, "panel": ".", "partner": "Door:ContentDoor",
           "onOpen": [{"target": ".:ContentProbe", "op": "Add", "arg": 7}]}]},
        {"name": "Sign", "active": false, "children": [{"prefab": "lamp"}]}
      ]
    })");
    Write("prefabs/lamp.prefab.json", R"({"name": "Lamp", "components": [{"type": "ContentDoor", "label": "lamp"}]})");
    // The references here run in both directions. North's override names South/Door, which comes
    // later in the file, and South's own door names North/Sign/Extra, which exists just because
    // North's override adds it. They can be resolved only after the whole tree, overrides
    // included, is known. The binding to "Nope" is wrong on purpose: as it stands this scene
    // yields one error and builds nothing.
    Write("scenes/city.scene.json", R"({
      "objects": [
        {"name": "HUD", "children": [{"name": "Label", "components": [{"type": "TextLabel", "text": "Hi", "color": [0, 0, 255, 255]}]}]},
        {"prefab": "station", "name": "North", "position": [0, 0, 10], "overrides": {
          "Door:ContentDoor": {"speed": 3, "material": "Chrome", "stops": ["HUD", "South/Door"],
                               "onOpen": [{"target": "HUD/Label:TextLabel", "op": "Nope"}]},
          "Sign": {"active": true, "tag": "shown", "children": [{"name": "Extra", "components": [{"type": "ContentProbe"}]}]},
          "Sign/Lamp:ContentDoor": {"enabled": false, "label": "lit"}
        }},
        {"prefab": "station", "name": "South", "components": [{"type": "ContentDoor", "panel": "North/Sign/Extra"}]}
      ]
    })");
  }
};

TEST_F(ContentSceneTest, OverrideOfAMissingOperationIsCaught) {
  // The fault is reported at its place in the scene file, inside the override, and not in the
  // prefab that declares the door. That it is the single error also shows that the fixture's other
  // references and overrides are accepted.
  EXPECT_EQ(Load("city"),
            (std::vector<std::string>{
                "$/scenes/city.scene.json: /objects/1/overrides/Door:ContentDoor/onOpen/0/op: TextLabel has "
                "no operation \"Nope\"; it has none"}));
}

TEST_F(ContentSceneTest, PrefabsOverridesAndReferencesResolve) {
  // A good scene: the faulty binding of the fixture replaced by one to a probe.
  std::ifstream in(dir.Path("scenes/city.scene.json"));
  std::string text((std::istreambuf_iterator<char>(in)), {});
  // One binding becomes two inside the same array, which is where the count of 2 in awakeBindings
  // comes from. The searched text has to match the fixture letter by letter; if it is not found,
  // replace throws std::out_of_range and the test fails here.
  text.replace(
      text.find(R"({"target": "HUD/Label:TextLabel", "op": "Nope"})"),
      std::string(R"({"target": "HUD/Label:TextLabel", "op": "Nope"})").size(),
      R"({"target": "North/Sign/Extra:ContentProbe", "op": "Say", "arg": "opened"}, {"target": "North:ContentProbe", "op": "Ping"})");
  Write("scenes/city.scene.json", text);
  ASSERT_EQ(Load("city"), std::vector<std::string>{});

  engine::SceneObject& north = h.Find("North");
  EXPECT_EQ(north.Tag(), "station");
  EXPECT_EQ(north.GetTransform().LocalPosition(), (engine::Vec3{0, 0, 10}));
  auto& northDoor = Component<ContentDoor>("North/Door");
  auto& southDoor = Component<ContentDoor>("South/Door");
  EXPECT_EQ(northDoor.speed, 3) << "the override wins over the prefab's value";
  EXPECT_EQ(southDoor.speed, 1) << "an override touches only its own instance";
  EXPECT_EQ(northDoor.panel, &north) << "\".\" is the instance's root";
  EXPECT_EQ(southDoor.panel, &h.Find("South"));
  // The prefab writes "Door:ContentDoor", a path below its own root, so the door refers to itself
  // within its own instance and not to the door of the other station.
  EXPECT_EQ(northDoor.partner, &northDoor);
  ASSERT_NE(northDoor.material, nullptr);
  EXPECT_EQ(northDoor.material->name, "Chrome");
  EXPECT_EQ(northDoor.stops, (std::vector<engine::SceneObject*>{&h.Find("HUD"), &h.Find("South/Door")}));

  // Awake ran once per component, after its fields were set.
  EXPECT_EQ(northDoor.awakeSpeed, 3);
  EXPECT_EQ(northDoor.awakePanel, &north);
  EXPECT_EQ(northDoor.awakeBindings, 2u);

  // Inner objects: the override activated the sign, tagged it, added a child; the lamp of
  // the nested prefab got its own override and stayed disabled.
  EXPECT_TRUE(h.Find("North/Sign").ActiveSelf());
  EXPECT_EQ(h.Find("North/Sign").Tag(), "shown");
  EXPECT_FALSE(h.Find("South/Sign").ActiveSelf());
  // The extra child belongs to the override on North. Finding it below South would mean that the
  // override had changed the shared prefab instead of one instance.
  EXPECT_EQ(h.Rt().Find("South/Sign/Extra"), nullptr);
  auto& lamp = Component<ContentDoor>("North/Sign/Lamp");
  EXPECT_EQ(lamp.label, "lit");
  EXPECT_FALSE(lamp.Enabled());
  EXPECT_EQ(Component<ContentDoor>("South/Sign/Lamp").label, "lamp");
  EXPECT_EQ(Component<ContentDoor>("South").panel, &h.Find("North/Sign/Extra"));

  // Bindings call through: the scene's replaced the prefab's on North, the prefab's on South.
  northDoor.Open();
  southDoor.Open();
  // The lists hold complete histories. North's own probe has "Ping" and no "Add 7", so the
  // prefab's binding was replaced, while South's door, without an override, calls the probe on
  // South's root and not the one on North's.
  EXPECT_EQ(Component<ContentProbe>("North/Sign/Extra").calls, std::vector<std::string>{"Say opened"});
  EXPECT_EQ(Component<ContentProbe>("North").calls, std::vector<std::string>{"Ping"});
  EXPECT_EQ(Component<ContentProbe>("South").calls, std::vector<std::string>{"Add 7"});

  EXPECT_EQ(Component<engine::TextLabel>("HUD/Label").color, (engine::Color{0, 0, 1, 1}));
}

// Every node of the scene replaced in turn by a value of another shape: each load either
// builds the whole scene or reports errors and builds nothing, and never crashes.
TEST_F(ContentSceneTest, ValuesOfTheWrongShapeAnywhereAreReported) {
  std::ifstream in(dir.Path("scenes/city.scene.json"));
  const nlohmann::ordered_json good = nlohmann::ordered_json::parse(in);
  using Pointer = nlohmann::ordered_json::json_pointer;
  std::vector<Pointer> nodes;
  // A walk over the document with an explicit stack, which collects the pointer of each node
  // except the root. The stack holds addresses inside good, and they stay valid because good is
  // never changed; each mutation below works on a fresh copy.
  std::vector<std::pair<Pointer, const nlohmann::ordered_json*>> todo = {{Pointer(), &good}};
  while (!todo.empty()) {
    auto [pointer, node] = todo.back();
    todo.pop_back();
    if (!pointer.empty()) nodes.push_back(pointer);
    if (node->is_object())
      for (auto it = node->begin(); it != node->end(); ++it) todo.push_back({pointer / it.key(), &it.value()});
    else if (node->is_array())
      for (std::size_t i = 0; i < node->size(); ++i) todo.push_back({pointer / i, &(*node)[i]});
  }
  ASSERT_GT(nodes.size(), 50u);
  // Some shapes may suit the node they replace, such as a string for a name or an empty array for
  // a list, so success is allowed as well as failure. Since the fixture's scene already has one
  // faulty binding, a load can succeed just when the replacement takes that binding away with it.
  const std::vector<nlohmann::ordered_json> shapes = {nullptr, 7, "x", nlohmann::ordered_json::array(),
                                                      nlohmann::ordered_json{{"a", {1}}}};
  int failed = 0;
  for (const auto& pointer : nodes)
    for (const auto& shape : shapes) {
      nlohmann::ordered_json doc = good;
      doc[pointer] = shape;
      engine::Scene scene(h.Rt(), "mutant", -1);
      auto errors = engine::content::LoadSceneText(doc.dump(), "mutant", scene);
      for (const auto& e : errors) EXPECT_FALSE(e.location.empty() || e.reason.empty()) << e.ToString();
      if (errors.empty()) {
        // A scene that was built is taken down before the next round, so its objects do not stay
        // in the shared run.
        scene.Unload();
      } else {
        ++failed;
        EXPECT_EQ(scene.RootCount(), 0u) << pointer.to_string();
      }
    }
  EXPECT_GT(failed, 0);
}

TEST_F(ContentSceneTest, AssetsAreMadeOnceAndSharedAcrossSceneLoads) {
  Write("scenes/one.scene.json",
        R"({"objects": [{"name": "A", "components": [{"type": "ContentDoor", "material": "Chrome"}]}]})");
  Write("scenes/two.scene.json",
        R"({"objects": [{"name": "B", "components": [{"type": "ContentDoor", "material": "Chrome"}]}]})");
  h.Rt().GetScenes().SetSource(engine::content::MakeSceneSource(h.Rt(), dir.Root()));
  h.Load("one");
  auto& assets = h.Rt().GetAssets();
  const std::size_t count = assets.Count();
  engine::Material* chrome = Component<ContentDoor>("A").material;
  ASSERT_NE(chrome, nullptr);
  EXPECT_EQ(chrome->shader, "standard");
  EXPECT_EQ(chrome->color(), engine::Color::Bytes(255, 128, 0, 255));
  EXPECT_FLOAT_EQ(chrome->GetFloat("_Exposure"), 1.25f);
  ASSERT_NE(chrome->mainTexture, nullptr);
  EXPECT_EQ(chrome->mainTexture->width, 2);
  EXPECT_EQ(chrome->mainTexture->height, 3);
  // Two by three pixels of 4 bytes each make 24 bytes. Index 4 is the red of the second pixel,
  // which shows that the colour fills the whole picture and not just its first pixel.
  EXPECT_EQ(chrome->mainTexture->pixels.size(), 24u);
  EXPECT_EQ(chrome->mainTexture->pixels[4], 10);
  auto* badge = assets.Find<engine::Sprite>("Badge");
  ASSERT_NE(badge, nullptr);
  EXPECT_EQ(badge->texture, chrome->mainTexture);
  EXPECT_EQ(badge->h, 2);
  ASSERT_NE(assets.Find<engine::Sprite>("Dot"), nullptr);
  // A sprite given by a colour alone has no texture to name, so the loader makes one under the
  // sprite's own name.
  EXPECT_EQ(assets.Find<engine::Sprite>("Dot")->texture, assets.Find<engine::Texture>("Dot"));
  // This leaves a mark on the shared object. If the second scene read the asset file afresh, the
  // value would be back at 1.25 and the pointer could differ.
  chrome->SetFloat("_Exposure", 0.5f);  // a scene changes a shared material

  h.Rt().GetScenes().Load("two");
  h.Frame();
  EXPECT_EQ(h.Scene().Name(), "two");
  EXPECT_EQ(Component<ContentDoor>("B").material, chrome);
  EXPECT_FLOAT_EQ(chrome->GetFloat("_Exposure"), 0.5f) << "assets live for the whole run";
  EXPECT_EQ(assets.Count(), count);

  // Reading the asset file again creates nothing and reports nothing new.
  EXPECT_EQ(engine::content::LoadAssetFile(h.Rt(), dir.Path("assets.json")), std::vector<LoadError>{});
  // The same file under another spelling. It has to be recognised as already read; taken for a new
  // file, it would report each asset as defined twice.
  EXPECT_EQ(engine::content::LoadAssetFile(h.Rt(), dir.Path("more/../assets.json")), std::vector<LoadError>{});
  EXPECT_EQ(assets.Count(), count);
}

TEST_F(ContentSceneTest, InstantiateSpawnsAWokenPrefabWithItsFieldsSet) {
  ASSERT_EQ(Load("city").size(), 1u);  // the fixture's faulty scene builds nothing
  engine::SceneObject& parent = h.Make("World");
  engine::SceneObject* spawned =
      engine::content::Instantiate(h.Rt(), "station", &parent, engine::Vec3{5, 0, 0}, engine::Quat::Euler(0, 90, 0));
  ASSERT_NE(spawned, nullptr);
  EXPECT_EQ(spawned->Parent(), &parent);
  EXPECT_EQ(spawned->Path(), "World/Station");
  EXPECT_TRUE(engine::Near(spawned->GetTransform().Position(), {5, 0, 0}));
  auto& door = Component<ContentDoor>("World/Station/Door");
  EXPECT_EQ(door.awakePanel, spawned);
  EXPECT_EQ(door.awakeSpeed, 1);
  door.Open();
  EXPECT_EQ(Component<ContentProbe>("World/Station").calls, std::vector<std::string>{"Add 7"});
  EXPECT_FALSE(h.Find("World/Station/Sign").ActiveInHierarchy());
  // The prefab's sign is inactive, so the lamp below it exists with its fields set but has not
  // woken. Activating the sign wakes it, and it then records the default speed of 1.
  EXPECT_EQ(Component<ContentDoor>("World/Station/Sign/Lamp").awakeSpeed, -1) << "inactive: not woken yet";
  h.Find("World/Station/Sign").SetActive(true);
  EXPECT_EQ(Component<ContentDoor>("World/Station/Sign/Lamp").awakeSpeed, 1);

  EXPECT_EQ(engine::content::Instantiate(h.Rt(), "nothing"), nullptr);
  EXPECT_TRUE(h.Log().Contains(dir.Root() + "/prefabs/nothing.prefab.json: (top level): no prefab \"nothing\""));
  EXPECT_TRUE(h.Log().Contains("prefab \"nothing\" was not instantiated"));
}

TEST_F(ContentTest, ASceneFileBecomesTheActiveScene) {
  // The scene names its own asset file, and that name is taken relative to the scene's directory:
  // both files lie in fixtures/, not at the content root. The scene's name comes from the file
  // name without ".scene.json".
  Write("fixtures/toll.scene.json", R"({"assets": ["toll.assets.json"],
    "objects": [{"name": "Gate", "components": [{"type": "ContentDoor", "material": "Barrier"}]}]})");
  Write("fixtures/toll.assets.json", R"({"materials": {"Barrier": {}}})");
  h.Make("Old");
  EXPECT_EQ(engine::content::LoadSceneFileAsActive(h.Rt(), dir.Path("fixtures/toll.scene.json")),
            std::vector<LoadError>{});
  EXPECT_EQ(h.Scene().Name(), "toll");
  EXPECT_EQ(h.Rt().Find("Old"), nullptr);
  EXPECT_EQ(Component<ContentDoor>("Gate").material, h.Rt().GetAssets().Find<engine::Material>("Barrier"));
  EXPECT_EQ(ContentDoor::awakes, 1);
}

// ---- The asset file ---------------------------------------------------------------------

// A run that draws and plays nothing reads sizes and lengths from the files' headers; the
// pixels and samples come from the kept files when something reads them.
TEST_F(ContentTest, WithoutDecodingAtLoadSizesComeFromTheHeaders) {
  engine::Texture picture;
  picture.width = 3;
  picture.height = 2;
  picture.pixels.assign(24, 7);
  // A PNG begins with an 8-byte signature and a header chunk of 25 bytes that holds the width and
  // height. The copy cut at 40 bytes keeps these 33, so its size can be read while its pixels
  // cannot.
  const std::vector<std::uint8_t> png = engine::EncodePng(picture);
  WriteBytes("pics/grey.png", png);
  // Sound up to its image data: only decoding its pixels finds the damage.
  WriteBytes("pics/cut.png", std::vector<std::uint8_t>(png.begin(), png.begin() + 40));
  const char* source = std::getenv("BUSLINE_SOURCE_DIR");
  std::ifstream ogg(std::filesystem::path(source ? source : ".") / "content/generated/sounds/Coin.ogg",
                    std::ios::binary);
  WriteBytes("sounds/coin.ogg", {std::istreambuf_iterator<char>(ogg), std::istreambuf_iterator<char>()});
  std::ifstream glb(std::filesystem::path(source ? source : ".") / "content/generated/meshes/Tree.glb",
                    std::ios::binary);
  // A binary glTF file starts with a 12-byte header and an 8-byte chunk header. The copy cut at 40
  // bytes keeps both, but has just 20 bytes of the JSON that describes the meshes.
  const std::vector<std::uint8_t> tree{std::istreambuf_iterator<char>(glb), std::istreambuf_iterator<char>()};
  WriteBytes("meshes/tree.glb", tree);
  // A glTF header over nothing: only reading the parts finds the damage.
  WriteBytes("meshes/cut.glb", std::vector<std::uint8_t>(tree.begin(), tree.begin() + 40));
  Write("assets.json", R"({
    "textures": {"Cut": {"file": "pics/cut.png"}},
    "sprites": {"Grey": {"file": "pics/grey.png", "rect": [1, 0, 2, 2]}},
    "sounds": {"Coin": {"file": "sounds/coin.ogg"}},
    "meshes": {"Tree": {"file": "meshes/tree.glb"}, "Cut": {"file": "meshes/cut.glb"}}
  })");
  // Has to come before the asset file is read, since it decides what loading does with each media
  // file. With it off, the two cut files load without an error, and the damage shows when their
  // contents are decoded.
  engine::content::SetDecodeMediaAtLoad(h.Rt(), false);
  EXPECT_EQ(Texts(engine::content::LoadAssetFile(h.Rt(), dir.Path("assets.json"))), std::vector<std::string>{});

  auto& assets = h.Rt().GetAssets();
  engine::Texture* grey = assets.Find<engine::Texture>("Grey");
  ASSERT_NE(grey, nullptr);
  EXPECT_EQ(grey->width, 3);
  EXPECT_EQ(grey->height, 2);
  EXPECT_TRUE(grey->pixels.empty());
  // Decoding answers with an error text, empty on success, and fills the pixels from the kept
  // file. The result has to equal the 3 x 2 x 4 = 24 bytes that were encoded above.
  EXPECT_EQ(engine::DecodePixels(*grey), "");
  EXPECT_EQ(grey->pixels, picture.pixels);

  engine::Texture* cut = assets.Find<engine::Texture>("Cut");
  ASSERT_NE(cut, nullptr);
  EXPECT_NE(engine::DecodePixels(*cut).find("could not decode"), std::string::npos);
  EXPECT_TRUE(cut->pixels.empty());

  const engine::SoundClip* coin = assets.Find<engine::SoundClip>("Coin");
  ASSERT_NE(coin, nullptr);
  EXPECT_NEAR(coin->length, 0.51f, 0.02f);
  EXPECT_TRUE(coin->samples.empty());
  EXPECT_TRUE(coin->undecoded);

  engine::Mesh* treeMesh = assets.Find<engine::Mesh>("Tree");
  ASSERT_NE(treeMesh, nullptr);
  EXPECT_TRUE(treeMesh->parts.empty());
  // The same bytes read in one go, as the reference for the mesh that was loaded without its parts
  // and decoded later.
  engine::Mesh whole;
  ASSERT_EQ(engine::LoadMesh(tree, whole), "");
  EXPECT_EQ(engine::DecodeMeshParts(*treeMesh), "");
  EXPECT_FALSE(treeMesh->undecoded);
  ASSERT_EQ(treeMesh->parts.size(), whole.parts.size());
  EXPECT_EQ(treeMesh->parts[0].vertices, whole.parts[0].vertices);
  EXPECT_EQ(treeMesh->slots, whole.slots);
  EXPECT_TRUE(engine::Near(treeMesh->boundsMax, whole.boundsMax));

  engine::Mesh* cutMesh = assets.Find<engine::Mesh>("Cut");
  ASSERT_NE(cutMesh, nullptr);
  EXPECT_NE(engine::DecodeMeshParts(*cutMesh).find("not a readable glTF file"), std::string::npos);
  EXPECT_TRUE(cutMesh->parts.empty());
}

TEST_F(ContentTest, AssetFileErrorsLeaveOutOnlyTheFaultyEntries) {
  engine::Texture picture;
  picture.width = 2;
  picture.height = 1;
  // A red and a green pixel. They differ so that bytes 4 and 5 of the decoded texture, 0 and 255,
  // prove that the second pixel was read in its place.
  picture.pixels = {255, 0, 0, 255, 0, 255, 0, 255};
  WriteBytes("pics/red.png", engine::EncodePng(picture));
  WriteBytes("pics/bad.png", {1, 2, 3});
  WriteBytes("sounds/horn.wav", Wav(800));
  Write("fonts/bad.ttf", "not a font at all");
  Write("assets.json", R"({
    "include": ["extra.assets.json", "missing.assets.json"],
    "textures": {"Red": {"file": "pics/red.png"}, "Bad": {"file": "pics/bad.png"}, "Both": {"file": "x.png", "color": [0, 0, 0]},
                 "Shared": {"color": [1, 2, 3]}},
    "sprites": {"Cut": {"texture": "Red", "rect": [1, 0, 2, 1]}},
    "sounds": {"Horn": {"file": "sounds/horn.wav"}, "Hum": {"file": "pics/red.png"}},
    "materials": {"Sky": {"colors": {"_Tint": [0, 0]}, "floats": {"_Exposure": 1}}, "Road": {"mainTexture": "Asphalt"}},
    "fonts": {"Main": {"file": "fonts/bad.ttf"}},
    "animators": {"Gate": {"states": [{"name": "Up"}], "defaultState": "Down"}},
    "meshes": {"Bus": {"file": "pics/red.png"}},
    "models": {}
  })");
  Write("extra.assets.json", R"({"textures": {"Shared": {"color": [9, 9, 9]}}})");
  auto errors = Texts(engine::content::LoadAssetFile(h.Rt(), dir.Path("assets.json")));
  const std::string f = "$/assets.json: ";
  // The unknown section and the includes come first, then the sections in the loader's fixed
  // order: meshes are reported before materials although the file has them the other way round.
  // Within a section the file's order holds. The rectangle of Cut starts at x 1 and is 2 wide, so
  // it would reach 3 in a texture 2 wide.
  const std::vector<std::string> expected = {
      f + "/models: unknown section \"models\"; expected one of textures, sprites, sounds, meshes, materials, fonts, "
          "animators, include",
      f + "/include/1: no asset file \"$/missing.assets.json\"",
      f + "/textures/Bad/file: cannot use \"$/pics/bad.png\": " +
          [] {
            // Asks the decoder itself for its message on these three bytes, so the test does not
            // depend on the wording of the image library.
            engine::Texture t;
            return engine::DecodeImage({1, 2, 3}, t);
          }(),
      f + "/textures/Both: give either \"file\" (a PNG or JPEG) or \"color\" (a solid colour)",
      f + "/textures/Shared: a Texture named \"Shared\" is already defined in $/extra.assets.json",
      f + "/sprites/Cut/rect: the rectangle reaches outside the texture of 2x1",
      f + "/sounds/Hum/file: cannot use \"$/pics/red.png\": not a sound file: neither WAV (RIFF) nor Ogg Vorbis",
      f + "/meshes/Bus/file: cannot use \"$/pics/red.png\": not a binary glTF file (.glb): it does not begin with "
          "\"glTF\"",
      f + "/materials/Sky/colors/_Tint: expected a colour [r, g, b, a] of bytes 0..255, found an array of 2",
      f + "/materials/Road/mainTexture: no Texture named \"Asphalt\"",
      f + "/fonts/Main/file: cannot use \"$/fonts/bad.ttf\": not a TrueType font file; its labels use the default font",
      f + "/animators/Gate/defaultState: no state named \"Down\"",
  };
  EXPECT_EQ(errors, expected);

  auto& assets = h.Rt().GetAssets();
  auto* red = assets.Find<engine::Texture>("Red");
  ASSERT_NE(red, nullptr);
  EXPECT_EQ(red->width, 2);
  EXPECT_EQ(red->pixels[4], 0);
  EXPECT_EQ(red->pixels[5], 255);
  ASSERT_NE(assets.Find<engine::SoundClip>("Horn"), nullptr);
  EXPECT_FLOAT_EQ(assets.Find<engine::SoundClip>("Horn")->length, 0.1f);
  // The included file is read before the sections of the file that includes it, so its Shared,
  // with 9, is the first definition and the one with 1 is refused.
  EXPECT_EQ(assets.Find<engine::Texture>("Shared")->pixels[0], 9) << "the first definition stays";
  // A faulty entry is left out as a whole. Sky has a valid float beside its bad colour, and still
  // no material of that name exists, not even a partly filled one.
  for (auto [type, name] : {std::pair{"Texture", "Bad"},
                            {"Texture", "Both"},
                            {"Sprite", "Cut"},
                            {"SoundClip", "Hum"},
                            {"Mesh", "Bus"},
                            {"Material", "Road"},
                            {"Material", "Sky"},
                            {"Animator", "Gate"}})
    EXPECT_EQ(assets.Find(type, name), nullptr) << type << " " << name;
  // A damaged font stays defined, so the scenes that name it still build.
  ASSERT_NE(assets.Find<engine::Font>("Main"), nullptr);
  EXPECT_EQ(assets.Find<engine::Font>("Main")->source, dir.Path("fonts/bad.ttf"));

  // A second load reports the same and makes nothing.
  const std::size_t count = assets.Count();
  EXPECT_EQ(Texts(engine::content::LoadAssetFile(h.Rt(), dir.Path("assets.json"))), expected);
  EXPECT_EQ(assets.Count(), count);
}

// Render targets (pictures a camera draws into) and transparent materials, with their errors.
TEST_F(ContentTest, RenderTargetsAndTransparentMaterialsFromTheAssetFile) {
  Write("assets.json", R"({
    "textures": {"Mirror": {"renderTarget": [256, 128]}, "Tiny": {"renderTarget": [4, 128]},
                 "Painted": {"renderTarget": [64, 64], "color": [1, 2, 3]}, "Flat": {"renderTarget": 64}},
    "materials": {"Glass": {"transparent": true, "colors": {"_Color": [40, 70, 100, 160]}},
                  "Body": {"colors": {"_Color": [255, 0, 0, 0]}}, "Odd": {"transparent": "yes"}}
  })");
  const std::string f = "$/assets.json: ";
  // Tiny is a proper pair, but its width of 4 lies below the minimum of 8. A size out of range
  // gets the same message as a wrong shape, which is why it ends in "found an array of 2".
  EXPECT_EQ(
      Texts(engine::content::LoadAssetFile(h.Rt(), dir.Path("assets.json"))),
      (std::vector<std::string>{
          f + "/textures/Tiny/renderTarget: expected [width, height] in pixels, each 8..2048, found an array of 2",
          f + "/textures/Painted: a render target has only \"renderTarget\": [width, height]; a camera draws "
              "its pixels",
          f + "/textures/Flat/renderTarget: expected [width, height] in pixels, each 8..2048, found the number 64",
          f + "/materials/Odd/transparent: expected true or false, found the string \"yes\"",
      }));
  auto& assets = h.Rt().GetAssets();
  const auto* mirror = assets.Find<engine::Texture>("Mirror");
  ASSERT_NE(mirror, nullptr);
  EXPECT_TRUE(mirror->renderTarget);
  EXPECT_EQ(mirror->width, 256);
  EXPECT_EQ(mirror->height, 128);
  EXPECT_TRUE(mirror->pixels.empty()) << "its camera draws it";
  for (const char* name : {"Tiny", "Painted", "Flat"}) EXPECT_EQ(assets.Find<engine::Texture>(name), nullptr) << name;
  EXPECT_TRUE(assets.Find<engine::Material>("Glass")->transparent);
  EXPECT_FALSE(assets.Find<engine::Material>("Body")->transparent) << "opaque unless marked";
  EXPECT_EQ(assets.Find<engine::Material>("Odd"), nullptr);
}

TEST_F(ContentTest, AnimatorsAndFontsFromTheAssetFile) {
  std::ifstream font("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", std::ios::binary);
  const std::vector<std::uint8_t> ttf{std::istreambuf_iterator<char>(font), {}};
  // The font comes from the system, so a machine without it skips the test instead of failing. A
  // missing file simply reads as no bytes.
  if (ttf.empty()) GTEST_SKIP() << "DejaVu Sans is not installed (fonts-dejavu-core)";
  WriteBytes("fonts/main.ttf", ttf);
  Write("assets.json", R"({
    "fonts": {"Main": {"file": "fonts/main.ttf"}},
    "animators": {"Barrier": {"parameters": {"TrainDown": false},
      "states": [{"name": "Up"}, {"name": "Down"}],
      "transitions": [{"from": "Up", "to": "Down", "when": {"TrainDown": true}}]}}
  })");
  Write("scenes/test.scene.json", R"({"objects": [{"name": "Barrier", "components": [
    {"type": "AnimationController", "controller": "Barrier"}]},
    {"name": "Label", "components": [{"type": "TextLabel", "font": "Main"}]}]})");
  // The asset file is not loaded explicitly. Loading the scene reads it from the content root, as
  // the controller and the font could not be resolved otherwise.
  ASSERT_EQ(Load(), std::vector<std::string>{});
  auto* def = h.Rt().GetAssets().Find<engine::AnimatorDefinition>("Barrier");
  ASSERT_NE(def, nullptr);
  EXPECT_EQ(def->states.size(), 2u);
  EXPECT_EQ(def->FindParameter("TrainDown"), 0);
  EXPECT_EQ(Component<engine::TextLabel>("Label").font, h.Rt().GetAssets().Find<engine::Font>("Main"));
  EXPECT_EQ(h.Rt().GetAssets().Find<engine::Font>("Main")->source, dir.Path("fonts/main.ttf"));
}

// ---- The real content -------------------------------------------------------------------

// Every scene under content/scenes loads without a single error (there may be none yet).
TEST(ContentCheck, EverySceneFileLoadsWithoutErrors) {
  const char* source = std::getenv("BUSLINE_SOURCE_DIR");
  if (!source) {
    GTEST_SKIP() << "BUSLINE_SOURCE_DIR is not set (CTest sets it)";
  }
  const fs::path content = fs::path(source) / "content";
  ASSERT_TRUE(fs::is_directory(content)) << content;
  {
    // The asset file is first checked alone, in a run of its own that ends with this block. Its
    // errors then show up even if there is no scene to load, and the scenes below start without
    // its assets.
    Harness h;
    if (fs::exists(content / "assets.json")) {
      EXPECT_EQ(engine::content::LoadAssetFile(h.Rt(), (content / "assets.json").string()), std::vector<LoadError>{});
    }
  }
  std::vector<fs::path> scenes;
  if (fs::is_directory(content / "scenes"))
    for (const auto& entry : fs::directory_iterator(content / "scenes"))
      if (entry.path().string().ends_with(".scene.json")) scenes.push_back(entry.path());
  for (const fs::path& scene : scenes) {
    SCOPED_TRACE(scene.string());
    Harness h;
    h.Rt().GetScenes().SetSource(engine::content::MakeSceneSource(h.Rt(), content.string()));
    std::string name = scene.filename().string();
    // Cuts the 11 characters of ".scene.json", because the scene source adds them itself:
    // "city.scene.json" is loaded as "city". The filter above lets in just names with this ending,
    // so the subtraction cannot go below zero.
    name.resize(name.size() - std::string(".scene.json").size());
    // Lines logged while the run was set up are not the scene's, so counting starts here. A load
    // by name reports through the log, and the loop below gathers what came in at error level;
    // warnings and notes do not fail the check.
    const std::size_t before = h.Log().Lines().size();
    h.Load(name);
    std::vector<std::string> errors;
    for (std::size_t i = before; i < h.Log().Lines().size(); ++i)
      if (h.Log().Lines()[i].level == engine::LogLevel::Error) errors.push_back(h.Log().Lines()[i].text);
    EXPECT_EQ(errors, std::vector<std::string>{});
  }
}

}  // namespace
