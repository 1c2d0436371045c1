// Which renderer the window takes: --renderer auto uses the GPU only when GL runs on one.
#include <gtest/gtest.h>

#include "engine/backend/sdl/RendererChoice.h"

using namespace engine;

// Runs a table of requests and GL renderer strings through ChooseRenderer and compares the outcome
// row by row. An explicit Gpu or Software request wins over whatever the string says; only Auto
// reads it.
TEST(RendererChoiceTest, AutoTakesTheSoftwarePathOnASoftwareRasteriser) {
    struct Case {
        RendererKind asked;
        const char* glRenderer;
        bool software;
    };
    for (const Case& c : {
             // One hardware row also contains "LLVM" and still expects the GPU, so matching on
             // that word alone would fail.
             Case{RendererKind::Auto, "llvmpipe (LLVM 15.0.6, 256 bits)", true},
             Case{RendererKind::Auto, "softpipe", true},
             Case{RendererKind::Auto, "Software Rasterizer", true},
             Case{RendererKind::Auto, "", true},  // no GL context at all
             Case{RendererKind::Auto, "Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
             Case{RendererKind::Auto, "AMD Radeon RX 6600 (navi23, LLVM 15.0.6, DRM 3.49, 6.1.0-13-amd64)", false},
             Case{RendererKind::Gpu, "llvmpipe (LLVM 15.0.6, 256 bits)", false},
             Case{RendererKind::Software, "NVIDIA GeForce GTX 1650/PCIe/SSE2", true},
         }) {
        const RendererChoice choice = ChooseRenderer(c.asked, c.glRenderer);
        EXPECT_EQ(choice.software, c.software) << c.glRenderer;
        // Whichever way the choice falls, it must carry a reason.
        EXPECT_FALSE(choice.reason.empty());
    }
}
