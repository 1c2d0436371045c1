#pragma once
// SdlCanvas is what the window and the browser backends share: SDL's video system started with
// the game's settings, one SDL window (a desktop window, or the page's canvas) with its renderer
// and the frame presenter on it, and the events both handle alike: a new size becomes the
// engine's Screen, an uncovered window is painted again, the keys the game knows (Escape and
// the system's back key, Space, Return) and the mouse and fingers as pointers. Each backend
// keeps what differs: the window's renderer choice, sleep and full-screen key, the browser's
// frame callback, pixel ratio and data-folder sync.
#include <SDL.h>

#include <functional>
#include <memory>
#include <string>

#include "engine/backend/sdl/FramePresenter.h"
#include "engine/input/Input.h"

namespace engine {

class SdlCanvas {
public:
    struct Spec {
        std::string title;
        int x = SDL_WINDOWPOS_CENTERED, y = SDL_WINDOWPOS_CENTERED;
        int width = 0, height = 0;
        bool software = false;        // SDL's software renderer on a plain window framebuffer
        std::string name = "window";  // what the messages call it ("window", "canvas")
        std::string why;              // why this renderer, added to the renderer's log line
        bool captureFrames = false;   // keep each frame for a screenshot (see FramePresenter)
    };

    SdlCanvas() = default;
    ~SdlCanvas() { Close(); }
    SdlCanvas(const SdlCanvas&) = delete;
    SdlCanvas& operator=(const SdlCanvas&) = delete;

    // Starts SDL's video, events and timers; false with the reason in error.
    bool Start(std::string& error);
    // Makes the window, its renderer and the frame presenter (installed into the engine's phases)
    // and sets the Screen to its size; false with the reason in error.
    bool Open(const Spec& spec, std::string& error);
    // Everything Start and Open made, in reverse; safe to call twice.
    void Close();

    // Handles every waiting event; those the canvas leaves (quitting, a backend's own keys) go
    // to other.
    void Poll(const std::function<void(const SDL_Event&)>& other);
    // One event; false when it is not the canvas's.
    bool Handle(const SDL_Event& e);
    // Sets the Screen to the renderer's size in pixels and asks for a frame; then onResize.
    void UpdateScreenSize();
    std::function<void()> onResize;

    // Queues a key of the game; keyQueued() says so until ClearKeyQueued().
    void QueueKey(KeyCode key);
    bool keyQueued() const { return _keyQueued; }
    void ClearKeyQueued() { _keyQueued = false; }

    SDL_Window* window() const { return _window; }
    FramePresenter* presenter() const { return _presenter.get(); }

    static double SecondsSince(Uint64 start) {
        return static_cast<double>(SDL_GetPerformanceCounter() - start) /
               static_cast<double>(SDL_GetPerformanceFrequency());
    }

private:
    SDL_Window* _window = nullptr;
    SDL_Renderer* _renderer = nullptr;
    std::unique_ptr<FramePresenter> _presenter;
    bool _sdl = false;
    bool _keyQueued = false;
};

}  // namespace engine
