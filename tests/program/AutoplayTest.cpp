// The scripted player's give-up rule, in the test world: a run that cannot go on ends with an
// error line and exit code 1 instead of waiting for ever.
#include <gtest/gtest.h>

#include "app/GlobalController.h"
#include "engine/device/Device.h"
#include "game/GameController.h"
#include "game/ItemController.h"
#include "program/Autoplay.h"
#include "tests/support/GameWorld.h"

using namespace engine;

TEST(AutoplayTest, GivesUpWhenThePacksButtonNeverComesOrALevelNeverEnds) {
    {
        test::GameWorld w;
        w.Launch();
        Autoplay* player = GlobalController::current->gameObject()->AddComponent<Autoplay>();
        player->packName = "NoSuchPack";
        w.world.StepSeconds(Autoplay::kPackWait - 0.5);  // the menu came a tenth of a second in
        EXPECT_FALSE(player->gaveUp());
        EXPECT_FALSE(Device::quitRequested());
        w.world.StepSeconds(1);
        EXPECT_TRUE(player->gaveUp());
        EXPECT_EQ(Device::quitExitCode(), 1);
        EXPECT_EQ(w.world.Count(LogType::Error), 1);
        EXPECT_EQ(w.world.Count(LogType::Error, "\"NoSuchPack\""), 1);
    }
    {
        test::GameWorld w;
        w.EnterLevel();
        w.item(0).stencilTransform.Reset();  // an item that can never be placed
        Autoplay* player = GlobalController::current->gameObject()->AddComponent<Autoplay>();
        w.world.StepSeconds(Autoplay::kLevelWait - 1);
        EXPECT_FALSE(player->gaveUp());
        EXPECT_GE(w.game().insertedItemsCount(), 1) << "the player did play";
        w.world.StepSeconds(2);
        EXPECT_TRUE(player->gaveUp());
        EXPECT_EQ(Device::quitExitCode(), 1);
        EXPECT_EQ(w.world.Count(LogType::Error, "did not end"), 1);
    }
}
