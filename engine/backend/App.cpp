#include "engine/backend/App.h"

#include <SDL.h>

#include <sys/resource.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <random>

#include <nlohmann/json.hpp>

#include "engine/backend/Backend.h"
#include "engine/backend/UiDump.h"
#include "engine/backend/sdl/SceneRenderer.h"
#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Screen.h"
#include "engine/core/World.h"
#include "engine/device/Device.h"
#include "engine/device/Log.h"
#include "engine/gui/GUI.h"
#include "engine/input/EventSystem.h"
#include "engine/io/DataFolder.h"
#include "engine/io/Preferences.h"
#include "engine/io/Resources.h"
#include "engine/net/WebClient.h"
#include "engine/physics2d/Collider2D.h"
#include "engine/time/Routine.h"
#include "engine/time/Time.h"

namespace engine {

namespace {

volatile std::sig_atomic_t g_dumpRequested = 0;

extern "C" void OnDumpSignal(int) { g_dumpRequested = 1; }

void CatchDumpSignal() {
    struct sigaction sa {};
    sa.sa_handler = OnDumpSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    sigaction(SIGUSR1, &sa, nullptr);
}

int Fail(const std::string& program, const std::string& message, int code) {
    std::fprintf(stderr, "%s: %s\n", program.c_str(), message.c_str());
    return code;
}

// The run's figures as one JSON object: frames run, drawn and left unchanged, CPU time and peak
// resident memory of the process.
bool WriteStats(const std::string& path, int64_t frames, SceneRenderer* renderer,
                std::chrono::steady_clock::time_point started) {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const double cpu = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                       static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    nlohmann::json j = {
        {"frames", frames},
        {"framesDrawn", renderer ? renderer->framesDrawn() : 0},
        {"framesUnchanged", renderer ? renderer->framesUnchanged() : 0},
        {"cpuSeconds", cpu},
        {"wallSeconds", std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count()},
        {"peakRssKiB", static_cast<int64_t>(usage.ru_maxrss)},
    };
    std::ofstream out(path, std::ios::trunc);
    out << j.dump() << "\n";
    out.close();
    if (!out) {
        Log::Error("--stats: cannot write " + path);
        return false;
    }
    return true;
}

std::string ProgramName(int argc, const char* const* argv) {
    if (argc < 1 || !argv[0]) return Device::program().name;
    return std::filesystem::path(argv[0]).filename().string();
}

void Shutdown(Backend& backend, int dumpHook) {
    // Requests still running are told to stop; nobody waits for them.
    WebClient::CancelAll();
    if (dumpHook) Engine::Get().RemoveHook(dumpHook);
    World::Get().Reset();
    RoutineScheduler::Instance().Clear();
    backend.Close();
    Preferences::Close();
}

}  // namespace

int App::Run(int argc, const char* const* argv, const RegisterGame& registerGame) {
    // Caught before anything else: a SIGUSR1 sent while the window opens must not end the run
    // (its default action). Without --dump-ui the request is simply never served.
    CatchDumpSignal();
    const auto started = std::chrono::steady_clock::now();
    const std::string program = ProgramName(argc, argv);
    ParsedOptions parsed = CommandLine::Parse(argc, argv);
    if (!parsed.options) return Fail(program, parsed.error + " (see " + program + " --help)", 2);
    const Options o = *parsed.options;
    if (o.help) {
        std::fputs(CommandLine::Usage(program).c_str(), stdout);
        return 0;
    }
    if (o.version) {
        const ProgramIdentity& identity = Device::program();
        std::printf("%s %s\n", identity.name.c_str(), identity.version.empty() ? "(no version)" : identity.version.c_str());
        return 0;
    }
    CommandLine::SetOptions(o);

    if (!Device::program().title.empty()) SDL_SetHint(SDL_HINT_APP_NAME, Device::program().title.c_str());
    // The desktop matches the window to its menu entry (and so to its icon) by this class.
    if (!Device::program().applicationId.empty()) {
        setenv("SDL_VIDEO_X11_WMCLASS", Device::program().applicationId.c_str(), 0);
        setenv("SDL_VIDEO_WAYLAND_WMCLASS", Device::program().applicationId.c_str(), 0);
    }
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    // Touches come as fingers; the mouse is not turned into a finger.
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    if (o.headless) {
        // Nothing here opens a display or a sound device; should anything ask, it gets the stubs.
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        Device::SetRecordOpenedUrls(true);
    }

    Random::Seed(o.seed ? *o.seed : std::random_device{}());
    if (!o.assets.empty()) {
        std::error_code ec;
        if (!std::filesystem::is_directory(o.assets, ec)) return Fail(program, "--assets: no folder " + o.assets, 2);
        Resources::SetRoot(o.assets);
    }
    if (!o.dataDir.empty()) DataFolder::SetPath(o.dataDir);
    Preferences::Open(DataFolder::Path());
    if (!o.lang.empty()) Device::SetLanguageOverride(o.lang);
    Screen::Set(o.width, o.height);

#ifdef __EMSCRIPTEN__
    std::unique_ptr<Backend> backend = o.headless ? MakeHeadlessBackend() : MakeWebBackend();
#else
    std::unique_ptr<Backend> backend = o.headless ? MakeHeadlessBackend() : MakeWindowBackend();
#endif
    std::string error;
    if (!backend->Open(o, error)) {
        backend->Close();
        Preferences::Close();
        return Fail(program, error, 1);
    }
    EventSystem::Get().Install();
    Physics2D::Install();
    GUI::Install();

    int dumpHook = 0;
    if (!o.dumpUi.empty()) {
        // The signal only asks; the file is written between frames, where the tree is whole.
        dumpHook = Engine::Get().AddHook(FramePhase::EndOfFrame, [path = o.dumpUi] {
            if (!g_dumpRequested) return;
            g_dumpRequested = 0;
            UiDump::Write(path);
        });
    }

    auto shutdown = [&] { Shutdown(*backend, dumpHook); };

    try {
        if (registerGame) registerGame(o);
        if (!SceneManager::LoadImmediately(0)) {
            shutdown();
            return Fail(program, "the game has no scene 0 to start with", 1);
        }
    } catch (const std::exception& e) {
        shutdown();
        return Fail(program, std::string("start-up failed: ") + e.what(), 1);
    }

    // The --seconds limit is a timed wait like any other, so a sleeping window loop wakes for it.
    // It counts paused time too: a run that a paused game held back would never end.
    if (o.seconds)
        (void)RoutineScheduler::Instance().Start({}, [](double seconds) -> Routine {
            co_await WaitForSecondsRealtime(static_cast<float>(seconds));
        }(*o.seconds - Time::unscaledTime()));

    // The run's state is on the heap: where the platform calls the frames (the browser), this
    // function returns while the run goes on.
    struct RunState {
        Options options;
        std::unique_ptr<Backend> backend;
        int dumpHook = 0;
        int64_t frames = 0;
    };
    auto run = std::make_shared<RunState>();
    run->options = o;
    run->backend = std::move(backend);
    run->dumpHook = dumpHook;
    // One frame; false when the run is over.
    auto frame = [run]() -> bool {
        const Options& o = run->options;
        Backend& b = *run->backend;
        b.BeginFrame();
        if (b.closed()) return false;
        Engine::Get().RunFrame();
        ++run->frames;
        if (Device::quitRequested()) return false;
        if (o.frames && run->frames >= *o.frames) return false;
        if (o.seconds && Time::unscaledTime() >= *o.seconds - 1e-9) return false;
        b.EndFrame();
        return true;
    };
    auto finish = [run, started]() -> int {
        const Options& o = run->options;
        Backend& b = *run->backend;
        int code = Device::quitExitCode();
        if (!o.stats.empty() && !WriteStats(o.stats, run->frames, b.renderer(), started)) code = 1;
        if (!o.screenshot.empty() && !(b.renderer() && b.renderer()->SavePng(o.screenshot))) code = 1;
        if (!o.dumpUi.empty() && !UiDump::Write(o.dumpUi)) code = 1;
        Shutdown(b, run->dumpHook);
        return code;
    };
    if (run->backend->DriveFrames(frame, [finish] { finish(); })) return 0;
    while (frame()) {
    }
    return finish();
}

}  // namespace engine
