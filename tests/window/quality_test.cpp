// The quality a run starts at without --quality, by the name the GL context gives its renderer.
#include <gtest/gtest.h>

#include "backends/gles/GlesRenderer.h"

namespace {

using backends::gles::DefaultQuality;
using backends::gles::Quality;

TEST(DefaultQuality, LowOnSoftwareRasterisersMediumOnGraphicsChips) {
  struct Case {
    const char* renderer;
    Quality expected;
  };
  for (const Case& c : {
           Case{"llvmpipe (LLVM 15.0.6, 256 bits) (OpenGL ES 3.2 Mesa 22.3.6)", Quality::Low},
           Case{"softpipe (OpenGL ES 3.1 Mesa 22.3.6)", Quality::Low},
           Case{"Google SwiftShader (OpenGL ES 3.0 SwiftShader 4.1.0.7)", Quality::Low},
           Case{"Apple Software Rasterizer", Quality::Low},
           Case{"Mesa Intel(R) UHD Graphics 620 (KBL GT2) (OpenGL ES 3.2 Mesa 22.3.6)", Quality::Medium},
           Case{"AMD Radeon RX 6600 (radeonsi, navi23, LLVM 15.0.6, DRM 3.49) (OpenGL ES 3.2 Mesa 22.3.6)",
                Quality::Medium},
           Case{"? (?)", Quality::Medium},  // a context that names nothing is trusted to be a chip
       }) {
    SCOPED_TRACE(c.renderer);
    EXPECT_EQ(DefaultQuality(c.renderer), c.expected);
  }
}

// Only SwiftShader sets up depth from a clipped triangle's own corners: it alone gets the large
// shapes cut into cells, which would slow Mesa's software rasteriser and gain a chip nothing.
TEST(CellMetres, OnlyForSwiftShader) {
  for (const char* swiftShader :
       {"ANGLE (Google, Vulkan 1.3.0 (SwiftShader Device (Subzero) (0x0000C0DE)), SwiftShader driver)",
        "Google SwiftShader (OpenGL ES 3.0 SwiftShader 4.1.0.7)"})
    EXPECT_GT(backends::gles::CellMetres(swiftShader), 0) << swiftShader;
  for (const char* other : {"llvmpipe (LLVM 15.0.6, 256 bits) (OpenGL ES 3.2 Mesa 22.3.6)",
                            "ANGLE (Mesa/X.org, llvmpipe (LLVM 15.0.6 256 bits), OpenGL 4.5)",
                            "Mesa Intel(R) UHD Graphics 620 (KBL GT2) (OpenGL ES 3.2 Mesa 22.3.6)", ""})
    EXPECT_EQ(backends::gles::CellMetres(other), 0) << other;
}

}  // namespace
