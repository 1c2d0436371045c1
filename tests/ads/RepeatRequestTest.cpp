// The retry timer: one call per arming, re-armed with the stored period and action.
#include <gtest/gtest.h>

#include "ads/RepeatRequest.h"
#include "engine/core/GameObject.h"
#include "engine/time/Time.h"
#include "tests/support/TestWorld.h"

namespace {
// The members depend on their order: the world has to exist before the timer's object is created
// in it.
struct Timer {
    engine::test::TestWorld world;
    RepeatRequest* timer = engine::GameObject::Create("RepeatRequestObj(Code)")->AddComponent<RepeatRequest>();
    std::vector<char> calls;
    std::function<void()> Call(char name) {
        return [this, name] { calls.push_back(name); };
    }
    int fired() const { return world.Count(engine::LogType::Log, "Repeat Request invoke method"); }
};
}  // namespace

// Armed at 0 s and again at 10 s, the timer is due at 100 s. Nothing has fired at 99.5 s, although
// the first arming would have been due at 90 s, and only g has been called at 100.5 s.
TEST(RepeatRequestTest, ArmingAgainReplacesTheActionAndRestartsThePeriod) {
    Timer t;
    t.timer->Repeat(90, t.Call('f'));
    t.world.StepSeconds(10);
    t.timer->Repeat(90, t.Call('g'));
    t.world.StepSeconds(89.5);
    EXPECT_TRUE(t.calls.empty());
    t.world.StepSeconds(1);
    EXPECT_EQ(t.calls, std::vector<char>{'g'});
    EXPECT_EQ(t.fired(), 1);
    t.world.StepSeconds(200);
    EXPECT_EQ(t.calls.size(), 1u) << "one call per arming";
}

// Stop ends the wait but keeps the period and the action. Refresh starts a full 90 s again, not
// what was left of the old wait.
TEST(RepeatRequestTest, StopThenRefreshArmsTheSamePeriodAndAction) {
    Timer t;
    t.timer->Repeat(90, t.Call('f'));
    t.timer->Stop();
    t.world.StepSeconds(120);
    EXPECT_TRUE(t.calls.empty());
    EXPECT_TRUE(t.timer->Refresh());
    t.world.StepSeconds(89.5);
    EXPECT_TRUE(t.calls.empty());
    t.world.StepSeconds(1);
    EXPECT_EQ(t.calls, std::vector<char>{'f'});
    // After it has fired, Refresh arms it again.
    EXPECT_TRUE(t.timer->Refresh());
    t.world.StepSeconds(90.5);
    EXPECT_EQ(t.calls, (std::vector<char>{'f', 'f'}));
}

TEST(RepeatRequestTest, RefreshBeforeAnyArmingDoesNothing) {
    Timer t;
    EXPECT_FALSE(t.timer->Refresh());
    t.world.StepSeconds(200);
    EXPECT_EQ(t.fired(), 0);
}

TEST(RepeatRequestTest, TheWaitStandsStillWhileTheGameIsPaused) {
    Timer t;
    t.timer->Repeat(5, t.Call('f'));
    // The wait counts game time, so 30 s at scale 0 use up none of the 5 s.
    engine::Time::SetTimeScale(0);
    t.world.StepSeconds(30);
    EXPECT_TRUE(t.calls.empty());
    engine::Time::SetTimeScale(1);
    t.world.StepSeconds(5.1);
    EXPECT_EQ(t.calls, std::vector<char>{'f'});
}

TEST(RepeatRequestTest, AnActionThatArmsTheTimerAgainRepeats) {
    Timer t;
    // The function refers to itself by reference, so it has to outlive the timer's last call. An
    // arming made inside the call must survive the end of that firing: calls come at 2, 4 and 6 s,
    // three within 6.1 s.
    std::function<void()> again = [&] {
        t.calls.push_back('r');
        t.timer->Repeat(2, again);
    };
    t.timer->Repeat(2, again);
    t.world.StepSeconds(6.1);
    EXPECT_EQ(t.calls.size(), 3u);
}
