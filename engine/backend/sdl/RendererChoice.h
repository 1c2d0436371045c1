#pragma once
// Which SDL renderer the window uses. The GPU renderer is worth it only on a real GPU: on a
// software rasteriser (Mesa's llvmpipe, softpipe, swrast) every frame would go through software
// GL, so SDL's own software renderer with a plain window framebuffer is used there instead.
#include <string>
#include <string_view>

#include "engine/backend/CommandLine.h"

namespace engine {

struct RendererChoice {
    bool software = false;
    std::string reason;  // for the one log line
};

// True for the GL renderer names of software rasterisers (and for none at all).
bool IsSoftwareRasteriser(std::string_view glRenderer);
// What --renderer asks, given the GL renderer's name (empty: no GL context could be made).
RendererChoice ChooseRenderer(RendererKind asked, std::string_view glRenderer);
// The GL renderer's name as a hidden probe window's context reports it; empty when there is none,
// and without probing when the machine has no GPU device at all (no DRM render node, no NVIDIA
// device): then GL could only be a software rasteriser, and loading it would cost its memory.
std::string ProbeGlRenderer();

}  // namespace engine
