// Engine core costs: resuming many waiting routines in one frame, and one frame of many objects
// with one Update each.
#include <benchmark/benchmark.h>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/device/Log.h"
#include "engine/time/Routine.h"
#include "engine/time/Time.h"

using namespace engine;

namespace {
struct Host : Component {};
struct Ticker : Component {
    int ticks = 0;
    void Update() override { ++ticks; }
};

// Never finishes, so the number of waiting routines stays the same in every measured frame.
Routine EveryFrame() {
    for (;;) co_await NextFrame();
}

struct Setup {
    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>();
    Setup() {
        Log::SetStderrEnabled(false);
        Time::Reset();
        Time::SetClock(clock);
        Engine::Get().Reset();
    }
    // World, scheduler and clock are process-wide, so they are emptied here; otherwise the next
    // benchmark would start with this one's objects and routines.
    ~Setup() {
        World::Get().Reset();
        RoutineScheduler::Instance().Clear();
        Time::Reset();
    }
    // The clock moves by hand: each frame is 1/60 second of game time, however long it really
    // takes.
    void Frame() {
        clock->Advance(1.0 / 60);
        Engine::Get().RunFrame();
    }
};
}  // namespace

static void BM_Resume10000Routines(benchmark::State& state) {
    Setup s;
    Host* host = GameObject::Create("Host")->AddComponent<Host>();
    for (int i = 0; i < 10000; ++i) host->StartRoutine(EveryFrame());
    // One frame runs before the timing, which keeps first-frame work out of the result.
    s.Frame();
    for (auto _ : state) s.Frame();
    // Each iteration is one frame resuming 10,000 routines, so the reported rate is per resume,
    // not per frame.
    state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_Resume10000Routines)->Unit(benchmark::kMicrosecond);

static void BM_Frame2000ObjectsWithUpdate(benchmark::State& state) {
    Setup s;
    for (int i = 0; i < 2000; ++i) GameObject::Create("Object" + std::to_string(i))->AddComponent<Ticker>();
    s.Frame();
    for (auto _ : state) s.Frame();
    state.SetItemsProcessed(state.iterations() * 2000);
}
BENCHMARK(BM_Frame2000ObjectsWithUpdate)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
