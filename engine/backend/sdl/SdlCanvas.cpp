/*
 * Owns the SDL window, its renderer and the presenter that draws through it, and turns SDL events
 * into engine input. Start comes first, then Open, then Poll for as long as the window is up.
 * Close undoes both and copes with a start that got only part of the way, since each step checks
 * what exists. Size changes reach the engine through Screen, and keys through Input.
 */
#include "engine/backend/sdl/SdlCanvas.h"

#include "engine/backend/sdl/SdlHints.h"
#include "engine/backend/sdl/SdlPointers.h"
#include "engine/core/Engine.h"
#include "engine/core/Screen.h"
#include "engine/device/Log.h"

namespace engine {

bool SdlCanvas::Start(std::string& error) {
    SetSdlHints(SdlUse::Screen);
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0) {
        error = std::string("cannot start the video system: ") + SDL_GetError();
        return false;
    }
    _sdl = true;
    return true;
}

bool SdlCanvas::Open(const Spec& spec, std::string& error) {
    // The software renderer draws into the window's own framebuffer, not one backed by GL.
    if (spec.software) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    _window = SDL_CreateWindow(spec.title.c_str(), spec.x, spec.y, spec.width, spec.height,
                               SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!_window) {
        error = "cannot open the " + spec.name + ": " + SDL_GetError();
        return false;
    }
    if (!spec.software) _renderer = SDL_CreateRenderer(_window, -1, SDL_RENDERER_ACCELERATED);
    // Reached in two cases: software was asked for, so nothing has been tried yet, or the
    // accelerated renderer could not be created.
    if (!_renderer) _renderer = SDL_CreateRenderer(_window, -1, SDL_RENDERER_SOFTWARE);
    if (!_renderer) {
        error = "cannot draw into the " + spec.name + ": " + SDL_GetError();
        return false;
    }
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(_renderer, &info) == 0)
        Log::Info(std::string("renderer: ") + info.name + (spec.why.empty() ? "" : " (" + spec.why + ")"));
    _presenter = std::make_unique<FramePresenter>(_renderer);
    _presenter->present = [renderer = _renderer] { SDL_RenderPresent(renderer); };
    _presenter->captureFrames = spec.captureFrames;
    _presenter->Install();
    // The engine learns the real size here, without waiting for a resize event; an onResize
    // already set is called too.
    UpdateScreenSize();
    return true;
}

void SdlCanvas::Close() {
    _presenter.reset();  // its textures go before the renderer
    if (_renderer) SDL_DestroyRenderer(_renderer);
    _renderer = nullptr;
    if (_window) SDL_DestroyWindow(_window);
    _window = nullptr;
    if (_sdl) SDL_Quit();
    _sdl = false;
}

// Drains the whole queue; other gets just the events Handle turns down, and may be empty.
void SdlCanvas::Poll(const std::function<void(const SDL_Event&)>& other) {
    SDL_Event e;
    while (SDL_PollEvent(&e))
        if (!Handle(e) && other) other(e);
}

bool SdlCanvas::Handle(const SDL_Event& e) {
    switch (e.type) {
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.window.event == SDL_WINDOWEVENT_RESIZED) {
                UpdateScreenSize();
            } else if (e.window.event == SDL_WINDOWEVENT_EXPOSED || e.window.event == SDL_WINDOWEVENT_SHOWN) {
                // The window's pixels may be gone: the next frame is painted even if unchanged.
                if (_presenter) _presenter->Invalidate();
                Engine::Get().RequestFrame();
            }
            return true;
        case SDL_KEYDOWN:
            // Auto-repeat is swallowed for every key, so holding Escape queues one press and other
            // sees no repeats.
            if (e.key.repeat) return true;
            switch (e.key.keysym.sym) {
                case SDLK_ESCAPE:
                case SDLK_AC_BACK: QueueKey(KeyCode::Escape); return true;
                case SDLK_SPACE: QueueKey(KeyCode::Space); return true;
                case SDLK_RETURN: QueueKey(KeyCode::Return); return true;
                default: return false;
            }
        default: return QueuePointerEvent(e, _window);
    }
}

void SdlCanvas::UpdateScreenSize() {
    int w = 0, h = 0;
    // Output size is in pixels: on a high-DPI display an 800 x 600 window may give 1600 x 1200.
    // The window size is the fallback.
    if (SDL_GetRendererOutputSize(_renderer, &w, &h) != 0) SDL_GetWindowSize(_window, &w, &h);
    Screen::Set(w, h);
    Engine::Get().RequestFrame();
    // Last, so the callback already sees the new Screen size.
    if (onResize) onResize();
}

void SdlCanvas::QueueKey(KeyCode key) {
    Input::QueueKeyDown(key);
    _keyQueued = true;
}

}  // namespace engine
