// A still screen costs next to nothing: once the menu or a level is at rest, no component asks
// for frames and no routine waits for one, so the window loop can sleep until the next timed wait.
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/time/Routine.h"
#include "game/BalloonGenerator.h"
#include "game/HelpHandController.h"
#include "tests/support/GameWorld.h"

using namespace engine;


TEST(IdleTest, TheMenuAndALevelAtRestNeedNoFrames) {
    test::GameWorld w;
    w.EnterMenu();
    w.world.StepSeconds(1);
    EXPECT_EQ(Engine::Get().FrameReason(), "");
    EXPECT_FALSE(Engine::Get().NextFrameIn()) << "nothing in the menu is timed";

    w.EnterLevel();
    w.world.StepSeconds(1);
    EXPECT_EQ(Engine::Get().FrameReason(), "");
    ASSERT_TRUE(RoutineScheduler::Instance().NextDeadline().has_value()) << "the help hand's countdown is due";

    // The celebration moves every frame.
    BalloonGenerator::current->StartBalloonsGeneration();
    w.world.StepSeconds(0.6);
    EXPECT_TRUE(Engine::Get().NeedsFrameNow());
}
