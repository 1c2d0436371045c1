// The window backend: an SDL window (resizable, high-DPI aware, F11 for full screen) with a
// GPU renderer on a real GPU and SDL's software renderer otherwise (see RendererChoice), the sound device,
// and the real clock. Mouse and touch become pointers of the event system (the mouse is pointer
// -1, each finger its own id; SDL's mouse events made from touches are ignored, the fingers
// already came as themselves); Escape is the back key. A still screen sleeps: when the engine
// says no frame is needed, the loop waits for an event, the next timed routine or a request from
// another thread (the mixer), with no periodic frame; the time asleep counts in full towards
// game time, so routines come due on time.
#include <SDL.h>

#include <cstdlib>

#include <algorithm>
#include <climits>
#include <cmath>

#include "engine/audio/AudioSource.h"
#include "engine/backend/Backend.h"
#include "engine/backend/sdl/RendererChoice.h"
#include "engine/backend/sdl/SceneRenderer.h"
#include "engine/backend/sdl/SdlPointers.h"
#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/Screen.h"
#include "engine/core/World.h"
#include "engine/device/Device.h"
#include "engine/device/Log.h"
#include "engine/input/EventSystem.h"
#include "engine/input/Input.h"
#include "engine/time/Routine.h"
#include "engine/time/Time.h"

namespace engine {

namespace {

class WindowBackend : public Backend {
public:
    bool Open(const Options& options, std::string& error) override {
        // Without a display SDL falls back to a driver that draws nowhere: the game would run on
        // unseen. A driver chosen on purpose (SDL_VIDEODRIVER) is left to SDL.
        auto set = [](const char* name) {
            const char* v = std::getenv(name);
            return v && *v;
        };
        if (!set("SDL_VIDEODRIVER") && !set("DISPLAY") && !set("WAYLAND_DISPLAY")) {
            error = "no display; use --headless for a run without a window";
            return false;
        }
        if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0) {
            error = std::string("cannot start the video system: ") + SDL_GetError();
            return false;
        }
        _sdl = true;
        const RendererChoice choice =
            ChooseRenderer(options.renderer, options.renderer == RendererKind::Auto ? ProbeGlRenderer() : std::string());
        // The software renderer draws into the window's own framebuffer, not one backed by GL.
        if (choice.software) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        _window = SDL_CreateWindow(Device::program().title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options.width,
                                   options.height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
        if (!_window) {
            error = std::string("cannot open a window: ") + SDL_GetError();
            return false;
        }
        if (!choice.software) _renderer = SDL_CreateRenderer(_window, -1, SDL_RENDERER_ACCELERATED);
        if (!_renderer) _renderer = SDL_CreateRenderer(_window, -1, SDL_RENDERER_SOFTWARE);
        if (!_renderer) {
            error = std::string("cannot draw into the window: ") + SDL_GetError();
            return false;
        }
        SDL_RendererInfo info;
        if (SDL_GetRendererInfo(_renderer, &info) == 0)
            Log::Info(std::string("renderer: ") + info.name + " (" + choice.reason + ")");
        _scene = std::make_unique<SceneRenderer>(_renderer);
        _scene->present = [this] { SDL_RenderPresent(_renderer); };
        _scene->captureFrames = !options.screenshot.empty();
        _scene->Install();
        UpdateScreenSize();
        float dpi = 0;
        if (options.dpi) {
            dpi = *options.dpi;
        } else {
            float ddpi = 0;
            int display = std::max(0, SDL_GetWindowDisplayIndex(_window));
            dpi = SDL_GetDisplayDPI(display, &ddpi, nullptr, nullptr) == 0 && ddpi > 0 ? ddpi : 96.0f;
        }
        Screen::SetDpi(dpi);
        Time::SetClock(std::make_shared<SystemClock>());
        // A request for a frame from any thread wakes the loop with an event of our own.
        _wakeEvent = SDL_RegisterEvents(1);
        if (_wakeEvent != static_cast<Uint32>(-1))
            Engine::Get().SetWaker([type = _wakeEvent] {
                SDL_Event e{};
                e.type = type;
                SDL_PushEvent(&e);
            });
        AudioSystem::Open();
        _frameStart = SDL_GetPerformanceCounter();
        return true;
    }

    void BeginFrame() override {
        Poll();
        // Sleep while no frame is needed: until an event, or until the next timed routine is due.
        while (!_closed) {
            const std::optional<double> in = Engine::Get().NextFrameIn();
            if (in && *in <= 0) break;
            const Uint64 start = SDL_GetPerformanceCounter();
            SDL_Event e;
            const int got = in ? SDL_WaitEventTimeout(&e, static_cast<int>(std::ceil(*in * 1000.0))) : SDL_WaitEvent(&e);
            Time::AddSleep(SecondsSince(start));
            ++_sleeps;
            if (!got) break;  // the timed routine is due
            Handle(e);
            Poll();
        }
        _frameStart = SDL_GetPerformanceCounter();
    }

    void EndFrame() override {
        int fps = Time::targetFrameRate();
        if (fps <= 0) fps = 60;
        const double left = 1.0 / fps - SecondsSince(_frameStart);
        if (left > 0.0005) SDL_Delay(static_cast<Uint32>(left * 1000.0));
    }

    bool closed() const override { return _closed; }
    SceneRenderer* renderer() override { return _scene.get(); }

    void Close() override {
        // The mixer's thread may ask for frames until the sound device is closed.
        AudioSystem::Close();
        if (_wakeEvent != 0) Engine::Get().SetWaker({});
        _wakeEvent = 0;
        _scene.reset();
        if (_renderer) SDL_DestroyRenderer(_renderer);
        _renderer = nullptr;
        if (_window) SDL_DestroyWindow(_window);
        _window = nullptr;
        if (_sdl) SDL_Quit();
        _sdl = false;
    }
    ~WindowBackend() override { Close(); }

private:
    static double SecondsSince(Uint64 start) {
        return static_cast<double>(SDL_GetPerformanceCounter() - start) / static_cast<double>(SDL_GetPerformanceFrequency());
    }

    void Poll() {
        SDL_Event e;
        while (SDL_PollEvent(&e)) Handle(e);
    }

    void UpdateScreenSize() {
        int w = 0, h = 0;
        if (SDL_GetRendererOutputSize(_renderer, &w, &h) != 0) SDL_GetWindowSize(_window, &w, &h);
        Screen::Set(w, h);
        Engine::Get().RequestFrame();
    }

    void Handle(const SDL_Event& e) {
        switch (e.type) {
            case SDL_QUIT: _closed = true; break;
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.window.event == SDL_WINDOWEVENT_RESIZED)
                    UpdateScreenSize();
                else if (e.window.event == SDL_WINDOWEVENT_EXPOSED) {
                    if (_scene) _scene->Invalidate();
                    Engine::Get().RequestFrame();
                }
                break;
            case SDL_KEYDOWN:
                if (e.key.repeat) break;
                if (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_AC_BACK) {
                    Input::QueueKeyDown(KeyCode::Escape);
                } else if (e.key.keysym.sym == SDLK_F11) {
                    const bool full = SDL_GetWindowFlags(_window) & SDL_WINDOW_FULLSCREEN_DESKTOP;
                    SDL_SetWindowFullscreen(_window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
                    UpdateScreenSize();
                } else if (e.key.keysym.sym == SDLK_SPACE) {
                    Input::QueueKeyDown(KeyCode::Space);
                } else if (e.key.keysym.sym == SDLK_RETURN) {
                    Input::QueueKeyDown(KeyCode::Return);
                }
                break;
            default: QueuePointerEvent(e, _window); break;
        }
    }

    SDL_Window* _window = nullptr;
    SDL_Renderer* _renderer = nullptr;
    std::unique_ptr<SceneRenderer> _scene;
    Uint64 _frameStart = 0;
    bool _sdl = false;
    bool _closed = false;
    Uint32 _wakeEvent = 0;
    int64_t _sleeps = 0;
};

}  // namespace

std::unique_ptr<Backend> MakeWindowBackend() { return std::make_unique<WindowBackend>(); }

}  // namespace engine
