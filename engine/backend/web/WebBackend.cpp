// The browser backend: the page's canvas on the SDL canvas (SDL's emscripten video driver), the
// browser's audio, and the real clock. The browser calls the frames (its animation frames); a
// frame that would draw the same picture again is skipped, so a still screen costs next to
// nothing. The canvas fills the page and follows its size and the device's pixel ratio, so
// pictures stay sharp. The browser's back button, through the page, is the back key too. The data folder
// lives on the browser's IndexedDB: after a frame in which a file in it changed, it is written
// back, so settings outlive a reload. The page asks for the shown tree through sm_web_dump_ui.
#include <SDL.h>
#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <array>
#include <vector>
#include <climits>
#include <filesystem>
#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/backend/Backend.h"
#include "engine/backend/UiDump.h"
#include "engine/backend/web/WebFolders.h"
#include "engine/backend/sdl/SdlCanvas.h"
#include "engine/core/Engine.h"
#include "engine/core/Screen.h"
#include "engine/io/DataFolder.h"
#include "engine/time/Routine.h"
#include "engine/time/Time.h"

extern "C" {
void sm_web_link_helpers();
int sm_web_coarse_pointer();
}

namespace engine {

namespace {

class WebBackend;
WebBackend* g_active = nullptr;

class WebBackend : public Backend {
public:
    bool Open(const Options& options, std::string& error) override {
        sm_web_link_helpers();
        if (!_canvas.Start(error)) return false;
        double cssW = options.width, cssH = options.height;
        if (emscripten_get_element_css_size("#canvas", &cssW, &cssH) != EMSCRIPTEN_RESULT_SUCCESS || cssW < 1 ||
            cssH < 1) {
            cssW = options.width;
            cssH = options.height;
        }
        SdlCanvas::Spec spec;
        spec.title = "Shadow Match";
        spec.x = spec.y = 0;
        spec.width = static_cast<int>(cssW);
        spec.height = static_cast<int>(cssH);
        spec.name = "canvas";
        spec.captureFrames = !options.screenshot.empty();
        _dpiOption = options.dpi;
        _canvas.onResize = [this] { UpdateDpi(); };
        if (!_canvas.Open(spec, error)) return false;
        Time::SetClock(std::make_shared<SystemClock>());
        // The browser lets the sound start at the first touch or click; until then it is muted.
        AudioSystem::Open();
        InstallWebFolders();
        _dataStamp = DataStamp();
        g_active = this;
        return true;
    }

    void BeginFrame() override {
        Poll();
        _canvas.ClearKeyQueued();
        _frameStart = SDL_GetPerformanceCounter();
    }

    // The browser keeps the rate: nothing to wait for.
    void EndFrame() override {}

    bool closed() const override { return _closed; }
    FrameOutput* output() override { return _canvas.presenter(); }

    void Close() override {
        if (g_active == this) g_active = nullptr;
        AudioSystem::Close();
        _canvas.Close();
    }
    ~WebBackend() override { Close(); }

    bool DriveFrames(const std::function<bool()>& frame, const std::function<void()>& finish) override {
        _frame = frame;
        _finish = finish;
        _frameStart = _lastTick = SDL_GetPerformanceCounter();
        // At the browser's own rate; the caller returns (its state is in the two functions).
        emscripten_set_main_loop_arg(&WebBackend::Tick, this, 0, 0);
        return true;
    }

    void QueueBack() { _canvas.QueueKey(KeyCode::Escape); }

    // The tree as --dump-ui writes it, with the screen rectangles in the page's CSS pixels.
    std::string DumpUi() const {
        nlohmann::json doc = UiDump::Build();
        int ww = 1, wh = 1;
        SDL_GetWindowSize(_canvas.window(), &ww, &wh);
        const double sx = static_cast<double>(std::max(1, ww)) / std::max(1, Screen::width());
        const double sy = static_cast<double>(std::max(1, wh)) / std::max(1, Screen::height());
        if (doc.contains("objects") && doc["objects"].is_array()) {
            for (auto& o : doc["objects"]) {
                if (!o.contains("screen") || !o["screen"].is_array() || o["screen"].size() != 4) continue;
                auto& r = o["screen"];
                r = nlohmann::json::array({r[0].get<double>() * sx, r[1].get<double>() * sy,
                                           r[2].get<double>() * sx, r[3].get<double>() * sy});
            }
        }
        doc["pixelRatio"] = sx > 0 ? 1.0 / sx : 1.0;
        return doc.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    }

    // The times of the last frames drawn (milliseconds) as JSON: frames, median, p90, max.
    std::string FrameStats() const {
        const size_t n = std::min<size_t>(_frameCount, _frameTimes.size());
        std::vector<double> t(_frameTimes.begin(), _frameTimes.begin() + static_cast<std::ptrdiff_t>(n));
        std::sort(t.begin(), t.end());
        nlohmann::json j;
        j["frames"] = _frameCount;
        j["median"] = n ? t[n / 2] : 0.0;
        j["p90"] = n ? t[std::min(n - 1, n * 9 / 10)] : 0.0;
        j["max"] = n ? t.back() : 0.0;
        return j.dump();
    }

private:
    static void Tick(void* self) { static_cast<WebBackend*>(self)->Step(); }

    void Step() {
        Poll();
        const Uint64 now = SDL_GetPerformanceCounter();
        const double sinceTick = static_cast<double>(now - _lastTick) / static_cast<double>(SDL_GetPerformanceFrequency());
        _lastTick = now;
        if (!_closed && CanSkip()) {
            // Time the page stood still counts in full towards game time, as a window's sleep.
            Time::AddSleep(sinceTick);
            return;
        }
        const Uint64 start = SDL_GetPerformanceCounter();
        const bool more = _frame();
        _frameTimes[_frameCount++ % _frameTimes.size()] = SdlCanvas::SecondsSince(start) * 1000.0;
        if (!more) {
            emscripten_cancel_main_loop();
            _finish();
            EM_ASM({ if (Module.onGameEnd) Module.onGameEnd(); });
            return;
        }
        SyncDataIfChanged();
    }

    // The engine's one rule: a frame now, at a timed routine's due time, or none until
    // something asks.
    bool CanSkip() const {
        if (_canvas.keyQueued()) return false;
        const std::optional<double> in = Engine::Get().NextFrameIn();
        if (!in) return true;
        return *in > 0 && SdlCanvas::SecondsSince(_frameStart) < *in;
    }

    // Sizes and times of the files in the data folder: a change means something was written.
    static std::string DataStamp() {
        std::string stamp;
        std::error_code ec;
        for (const auto& entry : std::filesystem::directory_iterator(DataFolder::Path(), ec)) {
            std::error_code e2;
            auto size = entry.is_regular_file(e2) ? entry.file_size(e2) : 0;
            auto time = static_cast<long long>(std::filesystem::last_write_time(entry.path(), e2).time_since_epoch().count());
            stamp += entry.path().filename().string() + ":" + std::to_string(size) + ":" + std::to_string(time) + ";";
        }
        return stamp;
    }

    void SyncDataIfChanged() {
        std::string stamp = DataStamp();
        if (stamp == _dataStamp) return;
        _dataStamp = std::move(stamp);
        EM_ASM({ if (Module.syncData) Module.syncData(); });
    }

    // The page stays when SDL says quit: closing the tab ends everything.
    void Poll() { _canvas.Poll({}); }

    // A CSS pixel is 1/96 inch on a desktop and about 1/160 on a phone or tablet.
    void UpdateDpi() {
        const double ratio = emscripten_get_device_pixel_ratio();
        const bool touch = sm_web_coarse_pointer() != 0;
        Screen::SetDpi(_dpiOption ? *_dpiOption : static_cast<float>((touch ? 160.0 : 96.0) * (ratio > 0 ? ratio : 1.0)));
    }

    SdlCanvas _canvas;
    std::function<bool()> _frame;
    std::function<void()> _finish;
    std::optional<float> _dpiOption;
    std::string _dataStamp;
    std::array<double, 240> _frameTimes{};
    uint64_t _frameCount = 0;
    Uint64 _frameStart = 0;
    Uint64 _lastTick = 0;
    bool _closed = false;
};

}  // namespace

std::unique_ptr<Backend> MakePlatformBackend() { return std::make_unique<WebBackend>(); }

}  // namespace engine

// Called by the page.
extern "C" {

// The shown tree as JSON (the page's CSS pixels); the text stays valid until the next call.
EMSCRIPTEN_KEEPALIVE const char* sm_web_dump_ui() {
    static std::string text;
    text = engine::g_active ? engine::g_active->DumpUi() : std::string("{}");
    return text.c_str();
}

// The last frames' times (see FrameStats); valid until the next call.
EMSCRIPTEN_KEEPALIVE const char* sm_web_frame_stats() {
    static std::string text;
    text = engine::g_active ? engine::g_active->FrameStats() : std::string("{}");
    return text.c_str();
}

// The browser's back button.
EMSCRIPTEN_KEEPALIVE void sm_web_back() {
    if (engine::g_active) engine::g_active->QueueBack();
}

}
