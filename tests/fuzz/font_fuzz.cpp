// A font file checked, then (when the check passes) rasterised into an atlas as the window does.
#include <vector>

#include "backends/gles/Text.h"
#include "engine/ui/TrueType.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::vector<std::uint8_t> bytes(data, data + size);
  std::string why;
  if (!engine::CheckTrueType(bytes, why)) return 0;
  backends::gles::FontAtlas atlas;
  atlas.Build(bytes, 12);
  return 0;
}
