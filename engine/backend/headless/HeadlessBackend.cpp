// The headless backend: no window and no sound device. The screen is a software surface, and the
// clock is a manual one that each frame advances by exactly 1/60 s, so a run is the same every
// time. Frames go as fast as they can, except while outside work is in flight (a web request, a
// decode or a file write on a worker, see OutsideWork): then a frame waits until 1/60 s of wall
// time has passed since the last one, or until the work has ended, so game time goes no faster
// than the wall clock and the work ends within the time it would take on a device. The audio
// system is left closed: sounds play silently. Each frame's draw list is built, but painted only
// when its pixels are asked for.
//
// What it borrows from SDL, for pixels only: SDL started with no subsystem and the settings a
// window has (SetSdlHints: the same smooth picture scaling; SDL's stub video and sound drivers),
// and, through SoftwareTarget, an SDL surface with SDL's software renderer under the scene
// renderer that paints on it. No SDL window, event or timer is used.
#include <SDL.h>

#include <chrono>
#include <cmath>
#include <memory>

#include "engine/backend/Backend.h"
#include "engine/backend/headless/SoftwareTarget.h"
#include "engine/backend/sdl/SdlHints.h"
#include "engine/core/Screen.h"
#include "engine/device/EnUs.h"
#include "engine/time/OutsideWork.h"
#include "engine/time/Time.h"

namespace engine {

namespace {

class HeadlessBackend : public Backend {
public:
    bool Open(const Options& options, std::string& error) override {
        SetSdlHints(SdlUse::Headless);
        // No subsystem is needed for a software surface.
        if (SDL_Init(0) != 0) {
            error = std::string("SDL did not start: ") + SDL_GetError();
            return false;
        }
        _sdl = true;
        if (!_target.Open(options.width, options.height, &error)) return false;
        Screen::SetDpi(options.dpi.value_or(160.0f));
        _clock = std::make_shared<ManualClock>();
        Time::SetClock(_clock);
        const DateTime start = SystemLocalNow();
        const double origin = _clock->Now();
        SetLocalNowSource([clock = _clock, start, origin] {
            return AddSeconds(start, static_cast<int64_t>(std::floor(clock->Now() - origin + 1e-9)));
        });
        // The frames are built and compared; pixels are painted only when a screenshot asks.
        _target.presenter()->paintEveryFrame = false;
        _target.presenter()->Install();
        return true;
    }
    void BeginFrame() override {
        using namespace std::chrono;
        const auto step = duration_cast<steady_clock::duration>(duration<double>(1.0 / 60.0));
        if (OutsideWork::inFlight() > 0) OutsideWork::WaitIdleUntil(_lastFrame + step);
        _lastFrame = steady_clock::now();
        _clock->Advance(1.0 / 60.0);
    }
    void EndFrame() override {}
    bool closed() const override { return false; }
    FrameOutput* output() override { return _target.presenter(); }
    void Close() override {
        SetLocalNowSource({});
        _target.Close();
        if (_sdl) SDL_Quit();
        _sdl = false;
    }
    ~HeadlessBackend() override { Close(); }

private:
    SoftwareTarget _target;
    std::shared_ptr<ManualClock> _clock;
    std::chrono::steady_clock::time_point _lastFrame;
    bool _sdl = false;
};

}  // namespace

std::unique_ptr<Backend> MakeHeadlessBackend() { return std::make_unique<HeadlessBackend>(); }

}  // namespace engine
