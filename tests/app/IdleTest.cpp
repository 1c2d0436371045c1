// A still screen costs next to nothing: once the menu or a level is at rest, no component asks
// for frames and no routine waits for one, so the window loop can sleep until the next timed wait.
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/World.h"
#include "engine/time/Routine.h"
#include "game/BalloonGenerator.h"
#include "game/HelpHandController.h"
#include "tests/support/GameWorld.h"

using namespace engine;

namespace {
std::vector<std::string> Busy() {
    std::vector<std::string> busy;
    for (Component* c : World::Get().components()) {
        if (!c || !c->isActiveAndEnabled()) continue;
        bool steps = c->Overrides(Component::kUpdate) || c->Overrides(Component::kLateUpdate) ||
                     c->Overrides(Component::kFixedUpdate) || c->Overrides(Component::kOnGUI);
        if (steps && c->NeedsFrames()) busy.push_back(c->TypeName() + " on " + c->gameObject()->Path());
    }
    return busy;
}
}  // namespace

TEST(IdleTest, TheMenuAndALevelAtRestNeedNoFrames) {
    test::GameWorld w;
    w.EnterMenu();
    w.world.StepSeconds(1);
    EXPECT_TRUE(Busy().empty()) << Busy().front();
    EXPECT_FALSE(Engine::Get().NeedsFrameNow());

    w.EnterLevel();
    w.world.StepSeconds(1);
    EXPECT_TRUE(Busy().empty()) << Busy().front();
    EXPECT_FALSE(Engine::Get().NeedsFrameNow());
    ASSERT_TRUE(RoutineScheduler::Instance().NextDeadline().has_value()) << "the help hand's countdown is due";

    // The celebration moves every frame.
    BalloonGenerator::current->StartBalloonsGeneration();
    w.world.StepSeconds(0.6);
    EXPECT_FALSE(Busy().empty());
}
