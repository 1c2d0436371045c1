/*
 * Brings the engine's process-wide state to a known start in the constructor, drives it frame by
 * frame on a manual clock, and tears it down in the destructor. Because the whole process shares
 * that state, worlds must follow one another and not overlap: a second one would reset the engine
 * and replace the clock under the first. Log lines arrive through a subscription into _logs, which
 * the Count overloads search.
 */
#include "tests/support/TestWorld.h"

#include <unistd.h>

#include <atomic>
#include <cstdlib>

#include "engine/core/Random.h"
#include "engine/core/Screen.h"
#include "engine/core/World.h"
#include "engine/device/Device.h"
#include "engine/device/EnUs.h"
#include "engine/time/Routine.h"
// A test program links its own layer and those below it; the world sets up what is linked.
#if SM_TEST_WITH_IO
#include "engine/io/DataFolder.h"
#include "engine/io/Preferences.h"
#include "engine/io/Resources.h"
#endif
#if SM_TEST_WITH_INPUT
#include "engine/input/EventSystem.h"
#include "engine/input/Input.h"
#endif
#if SM_TEST_WITH_PHYSICS2D
#include "engine/physics2d/Collider2D.h"
#endif
#if SM_TEST_WITH_GUI
#include "engine/gui/GUI.h"
#endif

namespace engine::test {

namespace {
// Joined with the process id, it gives each world a folder of its own, also when several test
// programs run at once.
std::atomic<int> g_counter{0};
}

std::filesystem::path SourceAssets() {
#ifdef SM_SOURCE_DIR
    return std::filesystem::path(SM_SOURCE_DIR) / "assets";
#else
    // Here the program has to be started from the root of the source tree for the assets to be
    // found.
    return std::filesystem::current_path() / "assets";
#endif
}

TestWorld::TestWorld(uint32_t seed) {
    Log::SetStderrEnabled(std::getenv("SM_TEST_LOG") != nullptr);
    // The callback holds `this`, so the destructor must unsubscribe before _logs goes away.
    _logSubscription = Log::Subscribe([this](const std::string& text, const std::string& stack, LogType type) {
        _logs.push_back({text, stack, type});
    });
    // Shared with Time, so Step advances the same clock that the engine reads.
    _clock = std::make_shared<ManualClock>();
    Time::Reset();
    Time::SetClock(_clock);
    Engine::Get().Reset();
    Random::Seed(seed);
    Device::ResetForTests();
    Device::SetRecordOpenedUrls(true);
    SetLocalNowOverride(std::nullopt);
    SetLocalNowSource({});
    Device::SetLanguageOverride(std::string("en"));
    _dataDir = std::filesystem::temp_directory_path() /
               ("sm-test-" + std::to_string(::getpid()) + "-" + std::to_string(g_counter++));
    // A folder left by an earlier process with the same id would otherwise bring its old files
    // into this test.
    std::filesystem::remove_all(_dataDir);
    std::filesystem::create_directories(_dataDir);
#if SM_TEST_WITH_IO
    DataFolder::SetPath(_dataDir);
    Preferences::Open(_dataDir);
    Resources::SetRoot(SourceAssets());
#endif
    Screen::Set(1920, 1080);
    Screen::SetDpi(160);
#if SM_TEST_WITH_INPUT
    EventSystem::Get().Reset();
    EventSystem::Get().Install();
    Input::Reset();
#endif
#if SM_TEST_WITH_PHYSICS2D
    Physics2D::Install();
#endif
#if SM_TEST_WITH_GUI
    GUI::Install();
#endif
}

TestWorld::~TestWorld() {
    World::Get().Reset();
#if SM_TEST_WITH_INPUT
    EventSystem::Get().Reset();
    Input::Reset();
#endif
#if SM_TEST_WITH_PHYSICS2D
    Physics2D::Reset();
#endif
    RoutineScheduler::Instance().Clear();
    SceneManager::ClearRegistry();
    Engine::Get().Reset();
#if SM_TEST_WITH_IO
    Preferences::Close();
    Resources::Clear();
#endif
    Time::Reset();
    SetLocalNowOverride(std::nullopt);
    SetLocalNowSource({});
    Log::Unsubscribe(_logSubscription);
    // With an error code a failed removal is ignored; an exception leaving the destructor would
    // end the program.
    std::error_code ec;
    std::filesystem::remove_all(_dataDir, ec);
}

void TestWorld::Step(int frames) {
    for (int i = 0; i < frames; ++i) {
        // The clock moves first, so the frame already sees its new time.
        _clock->Advance(kFrame);
        Engine::Get().RunFrame();
    }
}

void TestWorld::StepSeconds(double seconds) {
    // The margin absorbs rounding in the summed frames: 0.2 s should take 12 frames, not a 13th
    // because the sum fell a hair short. A part of a frame rounds up, and zero or negative seconds
    // run no frame.
    const double end = _clock->Now() + seconds - 1e-9;
    while (_clock->Now() < end) Step();
}

void TestWorld::RegisterScene(int buildIndex, std::string name, SceneManager::Builder builder) {
    SceneManager::Register(buildIndex, std::move(name), std::move(builder));
}

void TestWorld::Load(int buildIndex) { SceneManager::LoadImmediately(buildIndex); }

int TestWorld::Count(LogType type) const {
    int n = 0;
    for (auto& e : _logs)
        if (e.type == type) ++n;
    return n;
}

int TestWorld::Count(LogType type, const std::string& substring) const {
    int n = 0;
    for (auto& e : _logs)
        if (e.type == type && e.text.find(substring) != std::string::npos) ++n;
    return n;
}

}  // namespace engine::test
