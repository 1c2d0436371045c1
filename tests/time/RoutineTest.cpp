/*
 * Checks how routines wait, nest, stop and fail, by starting them on a component and stepping a
 * test world. The helper routines write through pointers into the test's locals, so what a routine
 * did, or did not get to do, shows after the steps. Other checks cover what the scheduler reports
 * for the loop's sleeping (next deadline, need for every frame) and how time spent asleep is
 * counted.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/time/Routine.h"
#include "engine/time/Time.h"
#include "tests/support/TestWorld.h"

using namespace engine;

namespace {
// An empty component that serves only as the owner of routines.
struct Host : Component {};

Host* MakeHost() { return GameObject::Create("Host")->AddComponent<Host>(); }

// The coroutine keeps copies of the pointers, not of what they point to, so the targets must
// outlive the wait.
Routine WaitThenMark(float seconds, int64_t* frame, double* time) {
    co_await WaitForSeconds(seconds);
    *frame = Time::frameCount();
    *time = Time::time();
}
Routine WaitRealThenMark(float seconds, bool* done) {
    co_await WaitForSecondsRealtime(seconds);
    *done = true;
}
}  // namespace

// Five frames make 5/60 = 0.083 s, short of the wait; the sixth reaches 0.1 s and must resume the
// routine in that same frame.
TEST(RoutineTest, GameSecondsResumeOnTheFirstFrameAfterTheyPassed) {
    test::TestWorld world;
    Host* h = MakeHost();
    int64_t frame = -1;
    double t = 0;
    h->StartRoutine(WaitThenMark(0.1f, &frame, &t));
    world.Step(5);
    EXPECT_EQ(frame, -1);
    world.Step();
    EXPECT_EQ(frame, 6);
    EXPECT_NEAR(t, 0.1, 1e-6);
}

TEST(RoutineTest, TimeScaleZeroStopsGameWaitsButNotRealWaits) {
    test::TestWorld world;
    Host* h = MakeHost();
    int64_t frame = -1;
    double t = 0;
    bool real = false;
    h->StartRoutine(WaitThenMark(0.5f, &frame, &t));
    h->StartRoutine(WaitRealThenMark(0.5f, &real));
    Time::SetTimeScale(0);
    world.StepSeconds(2);
    EXPECT_EQ(frame, -1);
    EXPECT_TRUE(real);
    // While game time stands still, no amount of real time would end the game wait, so there is no
    // deadline to report.
    EXPECT_FALSE(RoutineScheduler::Instance().NextDeadline().has_value());
    Time::SetTimeScale(1);
    // 0.52 s rounds up to 32 frames, 0.533 s of game time, which covers the 0.5 s still owed.
    world.StepSeconds(0.52);
    EXPECT_NE(frame, -1);
}

// One routine is stopped by its handle, the other ends with its owner's object. Stepping 1 s, ten
// times the wait, gives either one ample time to leave a mark if it still ran.
TEST(RoutineTest, StopAndOwnerDestructionEndRoutinesWithoutRunningTheRest) {
    test::TestWorld world;
    Host* h = MakeHost();
    int64_t f1 = -1, f2 = -1;
    double t = 0;
    RoutineHandle a = h->StartRoutine(WaitThenMark(0.1f, &f1, &t));
    h->StopRoutine(a);
    h->StopRoutine(a);  // again: nothing
    h->StopRoutine(RoutineHandle{});
    h->StartRoutine(WaitThenMark(0.1f, &f2, &t));
    GameObject::Destroy(h->gameObject());
    world.StepSeconds(1);
    EXPECT_EQ(f1, -1);
    EXPECT_EQ(f2, -1);
    EXPECT_EQ(RoutineScheduler::Instance().Count(), 0u);
}

TEST(RoutineTest, NestedRoutineRunsToItsEndBeforeTheCallerGoesOn) {
    test::TestWorld world;
    std::vector<std::string> trace;
    auto inner = [&](int n) -> Routine {
        for (int i = 0; i < n; ++i) {
            trace.push_back("inner" + std::to_string(i));
            co_await NextFrame();
        }
    };
    auto outer = [&]() -> Routine {
        trace.push_back("outer start");
        co_await inner(2);
        trace.push_back("outer end");
    };
    MakeHost()->StartRoutine(outer());
    // StartRoutine runs the body at once up to its first wait, through the nested routine too, so
    // two entries exist before any frame.
    EXPECT_EQ(trace, (std::vector<std::string>{"outer start", "inner0"}));
    // The first frame adds inner1 and the second ends the inner loop; the third leaves room for
    // the outer routine to finish.
    world.Step(3);
    EXPECT_EQ(trace, (std::vector<std::string>{"outer start", "inner0", "inner1", "outer end"}));
}

TEST(RoutineTest, ThrowingRoutineIsLoggedAndEndsAlone) {
    test::TestWorld world;
    Host* h = MakeHost();
    int survivorTicks = 0;
    auto thrower = []() -> Routine {
        co_await NextFrame();
        throw std::runtime_error("boom");
    };
    auto survivor = [&]() -> Routine {
        for (;;) {
            ++survivorTicks;
            co_await NextFrame();
        }
    };
    h->StartRoutine(thrower());
    // Started after the thrower, so the exception must not cost it a turn.
    h->StartRoutine(survivor());
    world.Step(3);
    EXPECT_EQ(world.Count(LogType::Exception, "boom"), 1);
    // One tick at the start and one in each of the three frames.
    EXPECT_EQ(survivorTicks, 4);
}

TEST(RoutineTest, ConditionFixedStepAndDeadline) {
    test::TestWorld world;
    Host* h = MakeHost();
    bool flag = false, resumed = false;
    int fixedResumes = 0;
    // Coroutine lambdas are kept alive while their routines run: the frame refers to the captures.
    auto untilFlag = [&]() -> Routine {
        co_await WaitUntil([&] { return flag; });
        resumed = true;
    };
    auto fixedSteps = [&]() -> Routine {
        for (int i = 0; i < 5; ++i) {
            co_await WaitForFixedUpdate();
            ++fixedResumes;
        }
    };
    h->StartRoutine(untilFlag());
    h->StartRoutine(fixedSteps());
    // A condition may turn true at any time, so it has to be polled and the loop cannot sleep
    // until a known moment.
    EXPECT_TRUE(RoutineScheduler::Instance().NeedsEveryFrame());
    world.Step(2);
    EXPECT_FALSE(resumed);
    flag = true;
    world.Step();
    EXPECT_TRUE(resumed);
    world.StepSeconds(0.2);  // 10 fixed steps of 0.02 s
    EXPECT_EQ(fixedResumes, 5);

    int64_t f = 0;
    double t = 0;
    h->StartRoutine(WaitThenMark(2.0f, &f, &t));
    // The deadline counts from now: 15 frames (0.25 s) have already run, yet 2.0 is expected, not
    // 2.25.
    auto next = RoutineScheduler::Instance().NextDeadline();
    ASSERT_TRUE(next.has_value());
    EXPECT_NEAR(*next, 2.0, 1e-6);
}

// Time the loop slept through because nothing needed a frame counts in full; a stall while busy
// is still cut to the longest frame.
TEST(RoutineTest, TimeAsleepIsNotCutByTheLongestFrame) {
    struct Case {
        double elapsed, asleep, step;
    };
    // The expected step is the sleep plus the busy rest, with only the rest capped. In the second
    // row 6.0 - 5.9 = 0.1 s is busy and counts whole; in the fourth 1.5 s is busy and is cut to
    // the maximum.
    for (Case c : {Case{6.0, 6.0, 6.0}, Case{6.0, 5.9, 0.1 + 5.9}, Case{6.0, 0.0, Time::maximumDeltaTime()},
                   Case{6.5, 5.0, Time::maximumDeltaTime() + 5.0}}) {
        test::TestWorld world;
        auto clock = std::make_shared<ManualClock>();
        Time::SetClock(clock);
        world.Step();  // the clock above drives the frames from here
        const double before = Time::time();
        clock->Advance(c.elapsed);
        Time::AddSleep(c.asleep);
        Engine::Get().RunFrame();
        EXPECT_NEAR(Time::time() - before, c.step, 1e-9) << c.elapsed << " s with " << c.asleep << " s asleep";
    }
}
