#pragma once
// The headless test world: the engine with a manual clock (each frame exactly 1/60 s), a fixed
// random seed, a temporary data folder, the log recorded, URL opening recorded, and helpers to
// step frames or seconds of game time and to build scenes the way the game does.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/device/Log.h"
#include "engine/time/Time.h"

namespace engine::test {

struct LogEntry {
    std::string text;
    std::string stackTrace;
    LogType type;
};

class TestWorld {
public:
    static constexpr double kFrame = 1.0 / 60.0;

    explicit TestWorld(uint32_t seed = 1);
    ~TestWorld();
    TestWorld(const TestWorld&) = delete;
    TestWorld& operator=(const TestWorld&) = delete;

    // One frame of exactly 1/60 s of real time (game time follows the time scale).
    void Step(int frames = 1);
    // Frames until at least `seconds` of real time have gone by.
    void StepSeconds(double seconds);
    // Frames until the predicate holds; false if it did not within maxFrames.
    template <class F>
    bool StepUntil(F&& predicate, int maxFrames = 6000) {
        for (int i = 0; i < maxFrames; ++i) {
            if (predicate()) return true;
            Step();
        }
        return predicate();
    }

    void RegisterScene(int buildIndex, std::string name, SceneManager::Builder builder);
    // Loads a scene at once (as start-up does), outside any frame.
    void Load(int buildIndex);

    // Recorded log lines.
    const std::vector<LogEntry>& logs() const { return _logs; }
    int Count(LogType type) const;
    int Count(LogType type, const std::string& substring) const;
    bool Has(LogType type, const std::string& substring) const { return Count(type, substring) > 0; }
    void ClearLogs() { _logs.clear(); }

    const std::filesystem::path& dataDir() const { return _dataDir; }
    ManualClock& clock() { return *_clock; }

private:
    std::shared_ptr<ManualClock> _clock;
    std::vector<LogEntry> _logs;
    int _logSubscription = 0;
    std::filesystem::path _dataDir;
};

// The source tree's assets folder, for tests that use the game's own resources.
std::filesystem::path SourceAssets();

}  // namespace engine::test
