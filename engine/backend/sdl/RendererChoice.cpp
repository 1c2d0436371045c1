/*
 * Decides between SDL's GPU and software renderer from the user's request and the name the GL
 * driver reports. ProbeGlRenderer obtains that name, and ChooseRenderer turns it into a choice
 * with a reason for the log. An empty name stands for no usable GL throughout.
 */
#include "engine/backend/sdl/RendererChoice.h"

#include <SDL.h>

#include <algorithm>
#include <cctype>
#include <filesystem>

namespace engine {

bool IsSoftwareRasteriser(std::string_view glRenderer) {
    std::string lower(glRenderer);
    // Taking unsigned char matters: tolower is undefined for negative char values.
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    if (lower.empty()) return true;
    for (const char* name : {"llvmpipe", "softpipe", "swrast", "software rasterizer"})
        if (lower.find(name) != std::string::npos) return true;
    return false;
}

RendererChoice ChooseRenderer(RendererKind asked, std::string_view glRenderer) {
    switch (asked) {
        case RendererKind::Gpu: return {false, "asked for"};
        case RendererKind::Software: return {true, "asked for"};
        case RendererKind::Auto: break;
    }
    // Tested before the rasteriser check, which would also accept an empty name but give a
    // misleading reason.
    if (glRenderer.empty()) return {true, "auto: no GPU"};
    if (IsSoftwareRasteriser(glRenderer)) return {true, "auto: the GL renderer " + std::string(glRenderer) + " is a software rasteriser"};
    return {false, "auto: the GL renderer is " + std::string(glRenderer)};
}

namespace {
bool HasGpuDevice() {
    std::error_code ec;
    // With the error code a missing directory gives an empty loop instead of an exception. A name
    // such as renderD128 counts, card0 does not.
    for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", ec))
        if (entry.path().filename().string().rfind("renderD", 0) == 0) return true;
    return std::filesystem::exists("/dev/nvidia0", ec);
}
}  // namespace

std::string ProbeGlRenderer() {
    if (!HasGpuDevice()) return "";
    SDL_Window* probe = SDL_CreateWindow("", 0, 0, 1, 1, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (!probe) return "";
    std::string name;
    if (SDL_GLContext context = SDL_GL_CreateContext(probe)) {
        using GetString = const unsigned char* (*)(unsigned int);
        // Looked up at run time, so the program needs no link to a GL library.
        auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
        constexpr unsigned int kGlRenderer = 0x1F01;
        // The text belongs to the context, so it is copied before the context is deleted.
        if (getString)
            if (const unsigned char* text = getString(kGlRenderer)) name = reinterpret_cast<const char*>(text);
        SDL_GL_DeleteContext(context);
    }
    SDL_DestroyWindow(probe);
    return name;
}

}  // namespace engine
