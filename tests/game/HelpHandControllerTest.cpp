#include <gtest/gtest.h>

#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/Transform.h"
#include "engine/time/Time.h"
#include "game/GameController.h"
#include "game/HelpHandController.h"
#include "game/ItemController.h"
#include "tests/support/GameWorld.h"
#include "tests/support/Pointer.h"

using namespace engine;

namespace {
// Seconds of game time until the hand shows, or -1 within the limit.
double UntilShown(test::GameWorld& w, double limit = 20) {
    const double start = Time::time();
    while (Time::time() - start < limit) {
        if (HelpHandController::current && HelpHandController::current->handShown()) return Time::time() - start;
        w.world.Step();
    }
    return -1;
}
}  // namespace

TEST(HelpHandControllerTest, TheFirstDemonstrationComesAfterFiveSecondsWhateverTheSceneSets) {
    test::GameWorld w;
    w.EnterLevel();
    HelpHandController::current->dragAndDropHelpTimeOut = 10;
    double first = UntilShown(w);
    EXPECT_NEAR(first, 5, 2.0 / 60);
    // The hand starts on the item the level names and glides to its stencil.
    ItemController* item = w.game().FindNotUsedItem();
    ASSERT_NE(item, nullptr);
    EXPECT_NEAR(Vector2::Distance(HelpHandController::current->transform()->position().xy(), item->transform()->position().xy()), 0, 30);

    // A touch hides it at once; after that the countdown is the scene's 10 s.
    test::Tap(w.world, w.item(0).transform()->position().xy(), 5);
    EXPECT_FALSE(HelpHandController::current->handShown());
    double again = UntilShown(w);
    EXPECT_NEAR(again, 10, 2.0 / 60);
}

TEST(HelpHandControllerTest, AGlideTakesTheSameTimeWhateverItsLength) {
    for (float factor : {0.2f, 1.0f}) {
        test::GameWorld w;
        w.EnterLevel();
        HelpHandController& hand = *HelpHandController::current;
        hand.hendMovingSpeed = 2;  // half a second a glide
        ItemController& item = w.item(0);
        // Move the stencil nearer to or further from the item.
        Vector3 from = item.transform()->position();
        Vector3 far = item.stencilTransform->position();
        item.stencilTransform->SetPosition(from + (far - from) * factor);
        Vector3 target = item.stencilTransform->position();
        ASSERT_GT(UntilShown(w), 0);
        const double start = Time::time();
        while (Vector2::Distance(hand.transform()->position().xy(), target.xy()) > hand.hendAccuracy && Time::time() - start < 3)
            w.world.Step();
        EXPECT_NEAR(Time::time() - start, 0.5, 3.0 / 60) << "factor " << factor;
        // It pauses on the stencil, then jumps back to the item and glides again.
        const double arrived = Time::time();
        const float oneStep = hand.hendMovingSpeed * Vector2::Distance(from.xy(), target.xy()) / 60 + 1;
        while (Vector2::Distance(hand.transform()->position().xy(), from.xy()) > oneStep && Time::time() - arrived < 1)
            w.world.Step();
        EXPECT_NEAR(Time::time() - arrived, hand.delayOnStencil, 2.0 / 60);
    }
}

TEST(HelpHandControllerTest, NoDemonstrationOnceEveryItemIsPlaced) {
    test::GameWorld w;
    w.EnterLevel();
    for (int i = 0; i < 5; ++i) w.DragItemTo(i, w.stencilOf(i));
    EXPECT_EQ(w.game().FindNotUsedItem(), nullptr);
    w.world.StepSeconds(1);
    test::Tap(w.world, w.item(0).transform()->position().xy(), 5);  // restarts a countdown that finds nothing
    // Long idleness, up to just before the next level is dealt.
    EXPECT_EQ(UntilShown(w, 8), -1);
}

TEST(HelpHandControllerTest, ThePressHintRunsSixSecondsAndADemonstrationEndsIt) {
    test::GameWorld w;
    w.EnterLevel();
    HelpHandController& hand = *HelpHandController::current;
    w.DragItemTo(0, w.stencilOf(0));
    auto* animator = hand.GetComponent<Animator>();
    EXPECT_TRUE(animator->GetBool("isPressAnimationOn"));
    EXPECT_NEAR(Vector2::Distance(hand.transform()->position().xy(), w.item(0).transform()->position().xy()), 0, 1e-3);
    // Idle: the countdown (5 s) ends before the hint (6 s); the demonstration's first step ends the hint.
    w.world.StepSeconds(5.1);
    EXPECT_FALSE(animator->GetBool("isPressAnimationOn"));
    EXPECT_TRUE(hand.handShown());
}

// The glide takes its time whatever the frames are like: at a steady 60 or 30 frames a second
// and with frames that alternate between long and short ones.
TEST(HelpHandControllerTest, AGlideTakesOneSecondWhateverTheFrameRate) {
    struct Case {
        const char* name;
        std::vector<double> frames;  // frame lengths, repeated
    };
    const Case cases[] = {{"60 fps", {1.0 / 60}}, {"30 fps", {1.0 / 30}}, {"uneven", {1.0 / 30, 1.0 / 120, 1.0 / 120, 1.0 / 45}}};
    for (const Case& c : cases) {
        test::GameWorld w;
        w.EnterLevel();
        HelpHandController& hand = *HelpHandController::current;
        ItemController& item = w.item(0);
        const Vector3 target = item.stencilTransform->position();
        ASSERT_GT(UntilShown(w), 0);
        const double start = Time::time();
        for (size_t i = 0; Vector2::Distance(hand.transform()->position().xy(), target.xy()) > hand.hendAccuracy &&
                           Time::time() - start < 4;
             ++i) {
            w.world.clock().Advance(c.frames[i % c.frames.size()]);
            Engine::Get().RunFrame();
        }
        EXPECT_NEAR(Time::time() - start, 1.0 / hand.hendMovingSpeed, 0.05) << c.name;
    }
}

TEST(HelpHandControllerTest, LeftAloneThePressHintRunsItsFullSixSeconds) {
    test::GameWorld w;
    w.EnterLevel();
    HelpHandController& hand = *HelpHandController::current;
    hand.dragAndDropHelpTimeOut = 10;  // the countdown after a touch outlasts the hint
    auto* animator = hand.GetComponent<Animator>();
    w.DragItemTo(0, w.stencilOf(0));
    ASSERT_TRUE(animator->GetBool("isPressAnimationOn"));
    const double start = Time::time();
    ASSERT_TRUE(w.world.StepUntil([&] { return !animator->GetBool("isPressAnimationOn"); }, 60 * 20));
    EXPECT_NEAR(Time::time() - start, 6.0, 2.0 / 60);
    EXPECT_TRUE(hand.handShown());  // the routine clears the parameter and leaves the picture
}
