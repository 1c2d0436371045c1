// The window backend: a desktop window on the SDL canvas (resizable, high-DPI aware, F11 for full
// screen) with a GPU renderer on a real GPU and SDL's software renderer otherwise (see
// RendererChoice), the sound device, and the real clock. A still screen sleeps: when the engine
// says no frame is needed, the loop waits for an event, the next timed routine or a request from
// another thread (the mixer), with no periodic frame; the time asleep counts in full towards
// game time, so routines come due on time. Closing the window ends the run.
#include <SDL.h>

#include <cstdlib>

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioSource.h"
#include "engine/backend/Backend.h"
#include "engine/backend/sdl/RendererChoice.h"
#include "engine/backend/sdl/SdlCanvas.h"
#include "engine/core/Engine.h"
#include "engine/core/Screen.h"
#include "engine/device/Device.h"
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
        if (!_canvas.Start(error)) return false;
        const RendererChoice choice =
            ChooseRenderer(options.renderer, options.renderer == RendererKind::Auto ? ProbeGlRenderer() : std::string());
        SdlCanvas::Spec spec;
        spec.title = Device::program().title;
        spec.width = options.width;
        spec.height = options.height;
        spec.software = choice.software;
        spec.why = choice.reason;
        spec.captureFrames = !options.screenshot.empty();
        if (!_canvas.Open(spec, error)) return false;
        float dpi = 0;
        if (options.dpi) {
            dpi = *options.dpi;
        } else {
            float ddpi = 0;
            int display = std::max(0, SDL_GetWindowDisplayIndex(_canvas.window()));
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
            // At most a day per wait: a routine due in 1e30 s must not overflow the milliseconds.
            const int got = in ? SDL_WaitEventTimeout(&e, static_cast<int>(std::ceil(std::min(*in, 86400.0) * 1000.0)))
                               : SDL_WaitEvent(&e);
            Time::AddSleep(SdlCanvas::SecondsSince(start));
            if (!got) break;  // the timed routine is due
            if (!_canvas.Handle(e)) Handle(e);
            Poll();
        }
        _frameStart = SDL_GetPerformanceCounter();
    }

    void EndFrame() override {
        int fps = Time::targetFrameRate();
        if (fps <= 0) fps = 60;
        const double left = 1.0 / fps - SdlCanvas::SecondsSince(_frameStart);
        if (left > 0.0005) SDL_Delay(static_cast<Uint32>(left * 1000.0));
    }

    bool closed() const override { return _closed; }
    FrameOutput* output() override { return _canvas.presenter(); }

    void Close() override {
        // The mixer's thread may ask for frames until the sound device is closed.
        AudioSystem::Close();
        if (_wakeEvent != 0) Engine::Get().SetWaker({});
        _wakeEvent = 0;
        _canvas.Close();
    }
    ~WindowBackend() override { Close(); }

private:
    void Poll() {
        _canvas.Poll([this](const SDL_Event& e) { Handle(e); });
    }

    // What the canvas leaves: quitting and the full-screen key.
    void Handle(const SDL_Event& e) {
        if (e.type == SDL_QUIT) {
            _closed = true;
        } else if (e.type == SDL_KEYDOWN && !e.key.repeat && e.key.keysym.sym == SDLK_F11) {
            SDL_Window* window = _canvas.window();
            const bool full = SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP;
            SDL_SetWindowFullscreen(window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
            _canvas.UpdateScreenSize();
        }
    }

    SdlCanvas _canvas;
    Uint64 _frameStart = 0;
    bool _closed = false;
    Uint32 _wakeEvent = 0;
};

}  // namespace

std::unique_ptr<Backend> MakePlatformBackend() { return std::make_unique<WindowBackend>(); }

}  // namespace engine
