// An asset file (with the files it includes, if the input names itself) read into a fresh run.
#include "app/GameRuntime.h"
#include "engine/content/Content.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::string dir = [] {
    std::string d = fuzz::ScratchDir("assets");
    fuzz::WriteFile(d + "/config.json", "{}");
    return d;
  }();
  const std::string path = dir + "/assets/fuzz.assets.json";
  fuzz::WriteFile(path, fuzz::Text(data, size));
  auto runtime = app::MakeGameRuntime(app::QuietOptions(dir));
  engine::content::LoadAssetFile(*runtime, path);
  return 0;
}
