// Game costs: building the level scene and dealing a level with its pictures already loaded,
// one whole frame of a level with 8 balloons rising painted by the software renderer at
// 1280 x 720, and appending one line to the log window when it already holds 200.
#include <benchmark/benchmark.h>

#include "diagnostics/TestWindow.h"
#include "engine/backend/headless/SoftwareTarget.h"
#include "game/BalloonController.h"
#include "game/BalloonGenerator.h"
#include "scenes/GameScene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/World.h"
#include "engine/device/Log.h"
#include "menu/MainMenuController.h"
#include "tests/support/GameWorld.h"

using namespace engine;

static void BM_BuildLevelAndDealWarm(benchmark::State& state) {
    test::GameWorld w;
    w.EnterLevel("Animals");  // loads every picture of the pack once
    for (auto _ : state) {
        w.world.Load(2);
        w.world.Step();  // the level's start step deals
    }
}
BENCHMARK(BM_BuildLevelAndDealWarm)->Unit(benchmark::kMicrosecond);

static int Balloons() {
    int n = 0;
    for (Component* c : World::Get().components())
        if (c && c->isActiveAndEnabled() && dynamic_cast<BalloonController*>(c)) ++n;
    return n;
}

static void BM_LevelFrameWith8Balloons_Software1280x720(benchmark::State& state) {
    test::GameWorld w;
    SoftwareTarget target;
    target.Open(1280, 720);
    target.presenter()->Install();
    w.EnterLevel("Animals");
    BalloonGenerator::current->StartBalloonsGeneration();
    w.world.StepUntil([] { return Balloons() >= 8; }, 60 * 30);
    if (Balloons() < 8) state.SkipWithError("fewer than 8 balloons rose");
    state.counters["balloons"] = Balloons();
    for (auto _ : state) w.world.Step();
    state.counters["balloonsAtEnd"] = Balloons();
}
// Sixty frames, one second of the celebration: the balloons are still on the screen.
BENCHMARK(BM_LevelFrameWith8Balloons_Software1280x720)->Unit(benchmark::kMillisecond)->Iterations(60);

static void BM_LogWindowAppendWith200Lines(benchmark::State& state) {
    test::GameWorld w;
    TestWindow::Ini();
    scenes::StartOptions options;
    options.logWindow = true;
    scenes::SetStartOptions(options);
    w.Launch();
    // 200 lines shown and one more to come, as after the first emptying (the line that empties
    // the window is shown but not counted): the next line is a real append, not an emptying.
    for (auto _ : state) {
        state.PauseTiming();
        TestWindow::Clear();
        TestWindow::ResetCountForBench(0);
        for (int i = 0; i < 200; ++i) Log::Info("a line of about the length a log line has, with a number " + std::to_string(i));
        TestWindow::ResetCountForBench(199);
        state.ResumeTiming();
        Log::Info("the measured line");
    }
}
// A fixed count: each iteration logs 200 more lines, which the test world keeps, so letting the
// library pick the count from the short timed part would fill the memory.
BENCHMARK(BM_LogWindowAppendWith200Lines)->Unit(benchmark::kMicrosecond)->Iterations(2000);

BENCHMARK_MAIN();
