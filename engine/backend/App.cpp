#include "engine/backend/App.h"

#include <sys/resource.h>
#if !defined(__EMSCRIPTEN__)
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>
#endif

#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <memory>
#include <optional>
#include <random>
#include <thread>

#include <nlohmann/json.hpp>

#include "engine/backend/Backend.h"
#include "engine/backend/UiDump.h"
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
#include "engine/io/LocalFile.h"
#include "engine/io/Preferences.h"
#include "engine/io/Resources.h"
#include "engine/net/WebClient.h"
#include "engine/physics2d/Collider2D.h"
#include "engine/time/Routine.h"
#include "engine/time/Time.h"

namespace engine {

namespace {

volatile std::sig_atomic_t g_dumpRequested = 0;
// The handler also writes a byte down this pipe (both are safe in a signal handler), which wakes
// the DumpWaker's thread: a window loop asleep on a still screen hears of the request at once.
int g_dumpPipe[2] = {-1, -1};

extern "C" void OnDumpSignal(int) {
    g_dumpRequested = 1;
#if !defined(__EMSCRIPTEN__)
    if (g_dumpPipe[1] >= 0) {
        const int saved = errno;
        const char byte = 'd';
        (void)!write(g_dumpPipe[1], &byte, 1);  // a full pipe already holds a wake-up
        errno = saved;
    }
#endif
}

void CatchDumpSignal() {
#if !defined(__EMSCRIPTEN__)
    if (g_dumpPipe[0] < 0 && pipe2(g_dumpPipe, O_CLOEXEC | O_NONBLOCK) != 0) g_dumpPipe[0] = g_dumpPipe[1] = -1;
#endif
    struct sigaction sa {};
    sa.sa_handler = OnDumpSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    sigaction(SIGUSR1, &sa, nullptr);
}

// While the run lasts, a thread that waits on the signal's pipe and asks the engine for a frame
// (the engine's waker then wakes a sleeping loop); the dump is written at that frame's end.
class DumpWaker {
public:
    void Start() {
#if !defined(__EMSCRIPTEN__)
        if (g_dumpPipe[0] < 0 || _thread.joinable()) return;
        _stop = false;
        _thread = std::thread([this] {
            while (!_stop) {
                pollfd p{g_dumpPipe[0], POLLIN, 0};
                if (poll(&p, 1, -1) < 0 && errno != EINTR) return;
                char bytes[64];
                bool asked = false;
                ssize_t n;
                while ((n = read(g_dumpPipe[0], bytes, sizeof bytes)) > 0)
                    for (ssize_t i = 0; i < n; ++i) asked = asked || bytes[i] == 'd';
                if (asked && !_stop) Engine::Get().RequestFrame();
            }
        });
#endif
    }
    // Before the backend closes (and takes its waker away).
    void Stop() {
#if !defined(__EMSCRIPTEN__)
        if (!_thread.joinable()) return;
        _stop = true;
        const char byte = 'q';
        (void)!write(g_dumpPipe[1], &byte, 1);  // a full pipe wakes the thread all the same
        _thread.join();
#endif
    }
    ~DumpWaker() { Stop(); }

private:
    std::atomic<bool> _stop{false};
    std::thread _thread;
};

int Fail(const std::string& program, const std::string& message, int code) {
    std::fprintf(stderr, "%s: %s\n", program.c_str(), message.c_str());
    return code;
}

// The run's figures as one JSON object: frames run, drawn and left unchanged, CPU time and peak
// resident memory of the process.
bool WriteStats(const std::string& path, int64_t frames, const FrameOutput* output,
                std::chrono::steady_clock::time_point started) {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const double cpu = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                       static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    nlohmann::json j = {
        {"frames", frames},
        {"framesDrawn", output ? output->framesDrawn() : 0},
        {"framesUnchanged", output ? output->framesUnchanged() : 0},
        {"cpuSeconds", cpu},
        {"wallSeconds", std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count()},
        {"peakRssKiB", static_cast<int64_t>(usage.ru_maxrss)},
    };
    // Replaced whole or not at all: a full disk leaves the older figures, a link is not followed.
    std::string error;
    if (!LocalFile::Replace(path, j.dump() + "\n", error)) {
        Log::Error("--stats: " + error);
        return false;
    }
    return true;
}

std::string ProgramName(int argc, const char* const* argv) {
    if (argc < 1 || !argv[0]) return Device::program().name;
    return std::filesystem::path(argv[0]).filename().string();
}

// One run, from its options to its exit code. It lives on the heap: where the platform calls the
// frames (the browser), App::Run returns while the run goes on.
struct RunState {
    std::chrono::steady_clock::time_point started;
    std::string program;
    Options options;
    std::unique_ptr<Backend> backend;
    int dumpHook = 0;
    DumpWaker dumpWaker;
    int64_t frames = 0;
};

// Each step returns the exit code when the run ends there.
using Ends = std::optional<int>;

// Parse: the options, or the answer to --help, --version and bad options.
Ends Parse(int argc, const char* const* argv, RunState& run) {
    run.program = ProgramName(argc, argv);
    ParsedOptions parsed = CommandLine::Parse(argc, argv);
    if (!parsed.options) return Fail(run.program, parsed.error + " (see " + run.program + " --help)", 2);
    run.options = *parsed.options;
    if (run.options.help) {
        std::fputs(CommandLine::Usage(run.program).c_str(), stdout);
        return 0;
    }
    if (run.options.version) {
        const ProgramIdentity& identity = Device::program();
        std::printf("%s %s\n", identity.name.c_str(), identity.version.empty() ? "(no version)" : identity.version.c_str());
        return 0;
    }
    CommandLine::SetOptions(run.options);
    return std::nullopt;
}

// Environment: what the engine needs before a screen: the random seed, the resources root, the
// data folder with the preferences in it, the language and the screen's size.
Ends PrepareEnvironment(const RunState& run) {
    const Options& o = run.options;
    // A run without a screen opens no link: it notes them.
    if (o.headless) Device::SetRecordOpenedUrls(true);
    Random::Seed(o.seed ? *o.seed : std::random_device{}());
    if (!o.assets.empty()) {
        std::error_code ec;
        if (!std::filesystem::is_directory(o.assets, ec)) return Fail(run.program, "--assets: no folder " + o.assets, 2);
        Resources::SetRoot(o.assets);
    }
    if (std::string why; !o.dataDir.empty() && !DataFolder::SetPath(o.dataDir, &why)) return Fail(run.program, "--data-dir: " + why, 2);
    Preferences::Open(DataFolder::Path());
    if (!o.lang.empty()) Device::SetLanguageOverride(o.lang);
    Screen::Set(o.width, o.height);
    return std::nullopt;
}

// A web request's worker that has not stopped by the end (a name lookup that hangs): the process
// then ends without taking its libraries down under it (see App::Run).
bool g_requestOutlivedTheRun = false;

void Shutdown(RunState& run) {
    run.dumpWaker.Stop();
    // Requests still running are told to stop, and given a moment to: a worker cancelled while
    // the process takes its libraries down (the TLS library's, the runtime's) would use them
    // after they are gone. A stuck connection stops within a second.
    if (!WebClient::StopAll(2.0)) g_requestOutlivedTheRun = true;
    if (run.dumpHook) Engine::Get().RemoveHook(run.dumpHook);
    run.dumpHook = 0;
    World::Get().Reset();
    RoutineScheduler::Instance().Clear();
    run.backend->Close();
    Preferences::Close();
}

// Open: the screen (the platform's, or the headless one), the engine's input, physics and GUI,
// the dump on request, then the game with its scene 0, and the --seconds limit.
Ends Open(RunState& run, const App::RegisterGame& registerGame) {
    const Options& o = run.options;
    run.backend = o.headless ? MakeHeadlessBackend() : MakePlatformBackend();
    std::string error;
    if (!run.backend->Open(o, error)) {
        run.backend->Close();
        Preferences::Close();
        return Fail(run.program, error, 1);
    }
    EventSystem::Get().Install();
    Physics2D::Install();
    GUI::Install();

    if (!o.dumpUi.empty()) {
        // The signal only asks; the file is written between frames, where the tree is whole.
        run.dumpHook = Engine::Get().AddHook(FramePhase::EndOfFrame, [path = o.dumpUi] {
            if (!g_dumpRequested) return;
            g_dumpRequested = 0;
            UiDump::Write(path);
        });
        run.dumpWaker.Start();
    }

    try {
        if (registerGame) registerGame(o);
        if (!SceneManager::LoadImmediately(0)) {
            Shutdown(run);
            return Fail(run.program, "the game has no scene 0 to start with", 1);
        }
    } catch (const std::exception& e) {
        Shutdown(run);
        return Fail(run.program, std::string("start-up failed: ") + e.what(), 1);
    }

    // The --seconds limit is a timed wait like any other, so a sleeping window loop wakes for it.
    // It counts paused time too: a run that a paused game held back would never end.
    if (o.seconds)
        (void)RoutineScheduler::Instance().Start({}, [](double seconds) -> Routine {
            co_await WaitForSecondsRealtime(static_cast<float>(seconds));
        }(*o.seconds - Time::unscaledTime()));
    return std::nullopt;
}

// Loop: one frame; false when the run is over.
bool Frame(RunState& run) {
    const Options& o = run.options;
    Backend& b = *run.backend;
    b.BeginFrame();
    if (b.closed()) return false;
    Engine::Get().RunFrame();
    ++run.frames;
    if (Device::quitRequested()) return false;
    if (o.frames && run.frames >= *o.frames) return false;
    if (o.seconds && Time::unscaledTime() >= *o.seconds - 1e-9) return false;
    b.EndFrame();
    return true;
}

// Outputs: the --stats, --screenshot and --dump-ui files, then the shutdown; the exit code.
int Finish(RunState& run) {
    const Options& o = run.options;
    FrameOutput* output = run.backend->output();
    int code = Device::quitExitCode();
    if (!o.stats.empty() && !WriteStats(o.stats, run.frames, output, run.started)) code = 1;
    if (!o.screenshot.empty() && !(output && output->SavePng(o.screenshot))) code = 1;
    if (!o.dumpUi.empty() && !UiDump::Write(o.dumpUi)) code = 1;
    Shutdown(run);
    return code;
}

}  // namespace

int App::Run(int argc, const char* const* argv, const RegisterGame& registerGame) {
    // Caught before anything else: a SIGUSR1 sent while the window opens must not end the run
    // (its default action). Without --dump-ui the request is simply never served.
    CatchDumpSignal();
    auto run = std::make_shared<RunState>();
    run->started = std::chrono::steady_clock::now();
    if (Ends code = Parse(argc, argv, *run)) return *code;
    if (Ends code = PrepareEnvironment(*run)) return *code;
    if (Ends code = Open(*run, registerGame)) return *code;
    if (run->backend->DriveFrames([run] { return Frame(*run); }, [run] { Finish(*run); })) return 0;
    while (Frame(*run)) {
    }
    const int code = Finish(*run);
    if (g_requestOutlivedTheRun) {
        Log::Info("WebClient: a request did not stop in time; the program ends without waiting for it");
        std::fflush(nullptr);
        std::_Exit(code);
    }
    return code;
}

}  // namespace engine
