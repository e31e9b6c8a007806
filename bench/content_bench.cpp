// Loading a generated scene file of 2,000 objects with a few components each: user-interface
// items with sprites and bound buttons, sound players, and world objects with shared
// materials and lights. As plain objects (indented and compact), with most of the world as
// prefab instances with overrides, and the JSON parse alone for comparison.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <random>
#include <string>

#include "engine/content/Content.h"
#include "engine/content/Json.h"
#include "engine/content/MeshFile.h"
#include "engine/core/Runtime.h"

namespace fs = std::filesystem;
using nlohmann::ordered_json;

namespace {

// Objects in every scene: the HUD has 1 + 10 + 10 * 39 = 401, the audio 1 + 20 = 21 and the world
// 1 + 19 + 19 * 82 = 1578, together 2000. Changing one count breaks the total that the benchmark
// names promise.
constexpr int kPanels = 10, kItems = 39, kPlayers = 20, kGroups = 19, kPerGroup = 82;
// 16 stalls of 5 objects are 80, and the 2 plain ones bring a group to kPerGroup (82), so the
// prefab world has as many objects as the plain one.
constexpr int kStallsPerGroup = 16;  // prefab instances of 5 objects each, plus 2 plain objects

// The factors 7 and 13 make the channels wrap at different rates: 300 gives 44, 52, 60. Alpha
// stays 255.
ordered_json Color(int i) { return {i % 256, (i * 7) % 256, (i * 13) % 256, 255}; }

ordered_json Hud() {
  ordered_json panels = ordered_json::array();
  for (int p = 0; p < kPanels; ++p) {
    ordered_json items = ordered_json::array();
    for (int i = 0; i < kItems; ++i) {
      // Numbers the items across all panels, so the buttons are spread over the players: panel 2,
      // item 5 is 83 and plays Player3. The target path relies on the names that Audio() gives,
      // and on both trees being in the same scene.
      const int n = p * kItems + i;
      items.push_back(
          {{"name", "Item" + std::to_string(i)},
           {"components",
            {{{"type", "UiRect"}, {"anchoredPosition", {0, -30 * i, 0}}, {"sizeDelta", {200, 28, 0}}},
             {{"type", "Image"}, {"sprite", "Dot"}, {"color", Color(n)}},
             {{"type", "Button"},
              {"onClick",
               {{{"target", "Audio/Player" + std::to_string(n % kPlayers) + ":SoundPlayer"}, {"op", "Play"}}}}}}}});
    }
    panels.push_back({{"name", "Panel" + std::to_string(p)},
                      {"components", {{{"type", "UiRect"}}, {{"type", "Image"}, {"color", Color(p)}}}},
                      {"children", items}});
  }
  return {{"name", "HUD"}, {"components", {{{"type", "Canvas"}}}}, {"children", panels}};
}

ordered_json Audio() {
  ordered_json players = ordered_json::array();
  for (int i = 0; i < kPlayers; ++i)
    players.push_back({{"name", "Player" + std::to_string(i)},
                       {"components", {{{"type", "SoundPlayer"}, {"volume", 0.5}, {"loop", i % 2 == 0}}}}});
  return {{"name", "Audio"}, {"children", players}};
}

// The number n settles the object's colour, place and turn. Places fill rows of 50 along x, so n =
// 120 stands at x 20, z 2, and turns go in steps of 15 degrees, so 120 faces 0 again.
ordered_json Thing(const std::string& name, int n) {
  ordered_json components = {
      {{"type", "MeshRenderer"}, {"primitive", "box"}, {"material", "Road"}, {"color", Color(n)}}};
  // One object in ten gets a light as well, so the loader meets more than one set of components.
  if (n % 10 == 0) components.push_back({{"type", "Light"}, {"color", Color(n)}, {"intensity", 1.5}});
  return {{"name", name},
          {"position", {n % 50, 0, n / 50}},
          {"rotation", {0, (n * 15) % 360, 0}},
          {"components", components}};
}

ordered_json World(bool prefabs) {
  ordered_json groups = ordered_json::array();
  for (int g = 0; g < kGroups; ++g) {
    ordered_json children = ordered_json::array();
    if (prefabs) {
      // Each instance recolours its own roof, so every stall carries an override. The key names
      // the Roof child made in Stall() and must change with it.
      for (int s = 0; s < kStallsPerGroup; ++s)
        children.push_back({{"prefab", "stall"},
                            {"name", "Stall" + std::to_string(s)},
                            {"position", {s * 4, 0, g * 10}},
                            {"overrides", {{"Roof:MeshRenderer", {{"color", Color(g * 100 + s)}}}}}});
      for (int i = 0; i < kPerGroup - kStallsPerGroup * 5; ++i)
        children.push_back(Thing("Thing" + std::to_string(i), i));
    } else {
      // Numbers run on through the groups, 0 to 1557, so no two plain objects share a place.
      for (int i = 0; i < kPerGroup; ++i) children.push_back(Thing("Thing" + std::to_string(i), g * kPerGroup + i));
    }
    groups.push_back({{"name", "Group" + std::to_string(g)}, {"children", children}});
  }
  return {{"name", "World"}, {"children", groups}};
}

ordered_json Stall() {
  ordered_json children = ordered_json::array();
  // Passing 10 gives each of the four parts a light, while the root's 3 gives none. The prefab
  // world therefore holds more lights than the plain one, which matters when comparing their
  // times.
  for (const char* part : {"Roof", "Counter", "Left", "Right"}) children.push_back(Thing(part, 10));
  ordered_json stall = Thing("Stall", 3);
  stall["children"] = children;
  return stall;
}

// 16-bit mono silence, a tenth of a second.
std::string Wav() {
  std::string b;
  // Shifting writes the lowest byte first, as WAV needs, whatever the machine's own byte order:
  // 1600 becomes 40 06 00 00 in hex.
  auto u32 = [&](std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<char>(v >> (8 * i)));
  };
  auto u16 = [&](std::uint16_t v) {
    b.push_back(static_cast<char>(v));
    b.push_back(static_cast<char>(v >> 8));
  };
  b += "RIFF";
  // The RIFF size leaves out its own first 8 bytes: 4 for WAVE, 24 for the format chunk and 8 for
  // the data header make 36, then the samples.
  u32(36 + 1600);
  b += "WAVEfmt ";
  u32(16);
  // PCM, then one channel, 8000 samples a second, 16000 bytes a second, 2 bytes a sample frame and
  // 16 bits a sample. The 1600 data bytes are thus 800 samples.
  u16(1);
  u16(1);
  u32(8000);
  u32(16000);
  u16(2);
  u16(16);
  b += "data";
  u32(1600);
  b.append(1600, '\0');
  return b;
}

// The content directory, written once for every benchmark of the run.
class Content {
public:
  Content() {
    std::random_device random;
    // A random suffix keeps runs going on at the same time out of each other's directory.
    dir_ = fs::temp_directory_path() / ("busline-content-bench-" + std::to_string(random()));
    // The directories must exist before the first Write, since opening a file stream does not
    // create them.
    fs::create_directories(dir_ / "scenes");
    fs::create_directories(dir_ / "prefabs");
    Write("assets.json", R"({"textures": {"White": {"color": [255, 255, 255, 255]}},
      "sprites": {"Dot": {"texture": "White"}},
      "sounds": {"Click": {"file": "click.wav"}},
      "materials": {"Road": {"mainTexture": "White", "colors": {"_Color": [90, 90, 90, 255]}}}})");
    Write("click.wav", Wav());
    Write("prefabs/stall.prefab.json", Stall().dump(2));
    // One value is written twice, so the plain and compact files differ only in whitespace.
    const ordered_json plain = {{"objects", {Hud(), Audio(), World(false)}}};
    Write("scenes/plain.scene.json", plain.dump(2));
    Write("scenes/compact.scene.json", plain.dump());
    Write("scenes/prefabs.scene.json", ordered_json{{"objects", {Hud(), Audio(), World(true)}}}.dump(2));
  }
  ~Content() {
    // The error code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  std::string Dir() const { return dir_.string(); }
  std::string Scene(const char* name) const { return (dir_ / "scenes" / (std::string(name) + ".scene.json")).string(); }

private:
  // The temporary stream is closed at the end of the statement, so the file is flushed before
  // anything reads it.
  void Write(const std::string& name, const std::string& text) { std::ofstream(dir_ / name, std::ios::binary) << text; }
  fs::path dir_;
};

// Built at the first call and destroyed at normal program exit, which removes the directory. A run
// filtered to the bus mesh alone never writes it.
const Content& Files() {
  static const Content content;
  return content;
}

// One runtime serves all iterations, but each loads into a new scene, so objects never pile up
// from one load to the next.
void Load(benchmark::State& state, const char* name) {
  engine::Runtime runtime;
  engine::content::SetContentPaths(runtime, {Files().Dir()});
  const std::string path = Files().Scene(name);
  std::size_t objects = 0;
  for (auto _ : state) {
    engine::Scene scene(runtime, name, -1);
    auto errors = engine::content::LoadSceneFile(path, scene);
    if (!errors.empty()) {
      state.SkipWithError(errors.front().ToString().c_str());
      // SkipWithError does not leave the loop by itself.
      break;
    }
    objects = scene.ObjectCount();
    // Unloading is left out of the time, though the scene's destructor runs after the clock
    // resumes.
    state.PauseTiming();
    scene.Unload();
    state.ResumeTiming();
  }
  state.counters["objects"] = static_cast<double>(objects);
  // Counts the scene file alone; for "prefabs" the stall's own file is not included.
  state.counters["bytes"] = static_cast<double>(fs::file_size(path));
}

void BM_LoadScene2000Objects(benchmark::State& state) { Load(state, "plain"); }
BENCHMARK(BM_LoadScene2000Objects)->Unit(benchmark::kMillisecond);

// The same scene written without indentation: a third of the bytes.
void BM_LoadScene2000ObjectsCompact(benchmark::State& state) { Load(state, "compact"); }
BENCHMARK(BM_LoadScene2000ObjectsCompact)->Unit(benchmark::kMillisecond);

void BM_LoadScene2000ObjectsFromPrefabs(benchmark::State& state) { Load(state, "prefabs"); }
BENCHMARK(BM_LoadScene2000ObjectsFromPrefabs)->Unit(benchmark::kMillisecond);

// The JSON parse alone, to show what the loader adds to it.
void BM_ParseScene2000ObjectsJsonOnly(benchmark::State& state) {
  // The text is read before the loop, so no disk time is measured. The parse allows comments and
  // throws on bad input.
  std::ifstream in(Files().Scene("plain"), std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(in)), {});
  for (auto _ : state) benchmark::DoNotOptimize(ordered_json::parse(text, nullptr, true, true));
}
BENCHMARK(BM_ParseScene2000ObjectsJsonOnly)->Unit(benchmark::kMillisecond);

// The bus model from its file's bytes, as the asset file reads it once a run.
void BM_LoadBusMesh(benchmark::State& state) {
  const char* content = std::getenv("BUSLINE_CONTENT");
  const std::string path = std::string(content ? content : "content") + "/generated/meshes/BusCity.glb";
  std::vector<std::uint8_t> bytes;
  std::string why;
  // Reads the game's own content, not the generated directory, and skips with the reason when the
  // model cannot be read.
  if (!engine::content::detail::ReadFileBytes(path, bytes, why)) {
    state.SkipWithError(("cannot read " + path + ": " + why).c_str());
    return;
  }
  for (auto _ : state) {
    // A new mesh each time makes every iteration pay for its own allocations.
    engine::Mesh mesh;
    why = engine::LoadMesh(bytes, mesh);
    benchmark::DoNotOptimize(mesh.parts.data());
  }
  // Looks at the last load's result, which stands for all of them as the bytes never change.
  if (!why.empty()) state.SkipWithError(why.c_str());
}
BENCHMARK(BM_LoadBusMesh)->Unit(benchmark::kMicrosecond);

}  // namespace
