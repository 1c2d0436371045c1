/*
 * Plays out the life of a tray item in a running level: picked up, held, dropped near or wide of
 * its stencil, then tapped once placed. A test builds a fresh game world, enters a level and
 * drives the item with simulated touches, so the item, the level and the help hand react through
 * the same frames as in play. Effects show only after a step, so a step or a wait usually stands
 * between an action and its check. The global controller carries the flag for the press hint,
 * which decides whether a placement shows the hint or a motion.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "app/GlobalController.h"
#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "engine/input/EventSystem.h"
#include "engine/ui/Image.h"
#include "game/GameController.h"
#include "game/HelpHandController.h"
#include "game/ItemController.h"
#include "tests/support/GameWorld.h"
#include "tests/support/Pointer.h"

using namespace engine;

namespace {
// Matches on the prefix, so any state whose name begins with FunMotion counts, whichever motion
// was picked at random.
bool InFunMotion(ItemController& item) {
    return item.GetComponent<Animator>()->currentStateName().rfind("FunMotion", 0) == 0;
}
}  // namespace

// Tries both sides of the limit, since a comparison that let equality through would differ only at
// the exact distance.
TEST(ItemControllerTest, PlacementIsStrictlyBelowTheInsertDistance) {
    test::GameWorld w;
    w.EnterLevel();
    ItemController& item = w.item(0);
    item.offset = 0;  // the item stands exactly under the finger
    // Put the stencil on whole units so the distance is exact.
    item.stencilTransform->SetPosition({-300, 200, 0});
    w.world.Step();
    Vector3 rest = item.transform()->position();
    Vector2 restScale{item.itemImageObject->transform()->localScale.x, item.itemImageObject->transform()->localScale.y};

    w.DragItemTo(0, {-300 + item.insertDistance, 200, 0});
    EXPECT_FALSE(item.InFunMode()) << "exactly at the distance is a miss";
    // A miss is not undone at once: the item needs its whole return time before place and scale
    // can be compared with the resting ones.
    w.world.StepSeconds(item.returnTime);
    EXPECT_EQ(item.transform()->position(), rest);
    EXPECT_EQ(item.itemImageObject->transform()->localScale, Vector3(restScale.x, restScale.y, 0));

    // Half a unit inside the limit is enough, and the item then takes the stencil's exact position
    // instead of staying where it was dropped.
    w.DragItemTo(0, {-300 + item.insertDistance - 0.5f, 200, 0});
    EXPECT_TRUE(item.InFunMode());
    EXPECT_EQ(item.transform()->position(), Vector3(-300, 200, 0));
    EXPECT_EQ(item.itemImageObject->transform()->localScale, Vector3(item.dragScale, item.dragScale, 0));
}

TEST(ItemControllerTest, AHeldItemFollowsTheFingerAtDragScaleOnTopOfItsSiblings) {
    test::GameWorld w;
    w.EnterLevel();
    ItemController& item = w.item(0);
    Vector2 from = item.transform()->position().xy();
    test::Press(w.world, from, 2);
    EXPECT_TRUE(item.IsDraging());
    // The last child is drawn over its siblings, so a held item has to move to the end of its
    // parent's list.
    EXPECT_EQ(item.transform()->parent()->GetChild(item.transform()->parent()->childCount() - 1), item.transform());
    EXPECT_EQ(item.itemImageObject->transform()->localScale, Vector3(item.dragScale, item.dragScale, 0));
    EXPECT_EQ(w.game().FindNotUsedItem(), &item);  // the item being dragged is the one to demonstrate
    test::MoveTo(w.world, {100, 50}, 2);
    // The item is held up and to the left of the finger: with an offset of 40, a finger at (100,
    // 50) would put it at (60, 90).
    EXPECT_NEAR(item.transform()->position().x, 100 - item.offset, 1e-3);
    EXPECT_NEAR(item.transform()->position().y, 50 + item.offset, 1e-3);
    test::Release(w.world, {100, 50}, 2);
    EXPECT_FALSE(item.IsDraging());
}

TEST(ItemControllerTest, APlacedItemIsNeverDraggedAgainAndPlaysWhenTapped) {
    test::GameWorld w;
    w.EnterLevel();
    // Without this the run's first placement would show the press hint, and no motion would start.
    GlobalController::current->isItemPressHelpAnimationAlreadyShow = true;
    ItemController& item = w.item(0);
    w.DragItemTo(0, w.stencilOf(0));
    ASSERT_TRUE(item.InFunMode());
    w.world.Step();
    EXPECT_TRUE(InFunMotion(item)) << "a placement after the first hint plays a motion at once";
    EXPECT_TRUE(item.inMotion);
    Vector3 placed = item.transform()->position();

    // Dragging it does nothing; pressing during a motion starts nothing new.
    int sounds = static_cast<int>(AudioSystem::history().size());
    // The sound history only needs to keep its length here: a new motion might add an entry.
    test::Drag(w.world, placed.xy(), {0, 0}, 5, 4);
    EXPECT_EQ(item.transform()->position(), placed);
    EXPECT_EQ(static_cast<int>(AudioSystem::history().size()), sounds);

    w.world.StepSeconds(1.5);
    EXPECT_FALSE(item.inMotion);
    EXPECT_FALSE(InFunMotion(item));
    w.TapAt(placed);
    w.world.Step();
    EXPECT_TRUE(InFunMotion(item));
    EXPECT_GT(static_cast<int>(AudioSystem::history().size()), sounds);
    EXPECT_EQ(item.transform()->position(), placed) << "the motion's offsets never move it for good";
    w.world.StepSeconds(1.5);
    EXPECT_EQ(item.transform()->position(), placed);
}

TEST(ItemControllerTest, MotionsAboveFivePlayWithoutASound) {
    test::GameWorld w;
    w.EnterLevel();
    ItemController& item = w.item(0);
    item.animationsNumber = 9;
    int silent = 0;
    for (int i = 0; i < 60; ++i) {
        size_t before = AudioSystem::history().size();
        // No frame runs inside this loop, so the flag is cleared by hand to present the item as
        // idle before the next call.
        item.inMotion = false;
        item.PlayRandomAnimation();
        if (AudioSystem::history().size() == before) ++silent;
    }
    // The pick is random, so the bounds ask only for at least one silent and one sounding call in
    // sixty, not for a fixed share.
    EXPECT_GT(silent, 0);
    EXPECT_LT(silent, 60);
}

TEST(ItemControllerTest, TheFirstPlacementOfARunShowsThePressHintThenMotionsEvenInLaterLevels) {
    test::GameWorld w;
    w.EnterLevel();
    ASSERT_FALSE(GlobalController::current->isItemPressHelpAnimationAlreadyShow);
    w.DragItemTo(0, w.stencilOf(0));
    w.world.Step();
    EXPECT_TRUE(GlobalController::current->isItemPressHelpAnimationAlreadyShow);
    EXPECT_TRUE(HelpHandController::current->handShown());
    EXPECT_TRUE(HelpHandController::current->GetComponent<Animator>()->GetBool("isPressAnimationOn"));
    EXPECT_FALSE(InFunMotion(w.item(0)));

    w.DragItemTo(1, w.stencilOf(1));
    w.world.Step();
    EXPECT_TRUE(InFunMotion(w.item(1)));

    // A new level of the same run: the flag lives on, so a placement plays a motion.
    w.world.Load(2);
    // The scene is loaded directly rather than through a new game world, which keeps the global
    // controller and its flag.
    w.world.Step();
    w.DragItemTo(0, w.stencilOf(0));
    w.world.Step();
    EXPECT_TRUE(InFunMotion(w.item(0)));
    EXPECT_FALSE(HelpHandController::current->GetComponent<Animator>()->GetBool("isPressAnimationOn"));
}

TEST(ItemControllerTest, ATapInANewLevelsFirstFrameMeetsADealtLevel) {
    test::GameWorld w;
    w.EnterLevel();
    Vector2 at = w.item(0).transform()->position().xy();
    SceneManager::LoadScene(2);  // the next deal, as a restart asks for it
    w.world.Step();
    // Press and release are queued together so that a single step handles both, before the new
    // level has had any other frame.
    EventSystem::Get().QueueDown(3, test::ToScreen(at));
    EventSystem::Get().QueueUp(3, test::ToScreen(at));
    w.world.Step();
    // Looked up only now, because the reload replaced the items of the earlier level.
    ItemController& item = w.item(0);
    EXPECT_FALSE(item.IsDraging());
    w.world.StepSeconds(item.returnTime);
    EXPECT_EQ(item.transform()->position().xy(), at) << "a miss goes back to the tray";
    // The resting scale is the dealt one (the picture fitted to the tray slot), not the unscaled picture's.
    Transform* picture = item.itemImageObject->transform();
    // The smaller ratio keeps the proportions: a 400 by 200 picture in a 200 by 150 slot gives
    // min(0.5, 0.75) = 0.5, so it shows at 200 by 100.
    float fitted = std::min(w.game().itemsWidth / picture->size().x, w.game().itemsHeight / picture->size().y);
    EXPECT_FLOAT_EQ(picture->localScale.x, fitted);
    // At a fitted scale of exactly 1 the check above could not tell a dealt picture from an
    // unscaled one.
    EXPECT_NE(fitted, 1.0f);
}

TEST(ItemControllerTest, ASecondFingerOnAHeldItemDoesNothing) {
    test::GameWorld w;
    w.EnterLevel();
    ItemController& item = w.item(0);
    Vector2 rest = item.transform()->position().xy();
    Vector3 restScale = item.itemImageObject->transform()->localScale;
    // Touches are told apart by the last argument: finger 2 owns the drag throughout, and finger 3
    // is the intruder.
    test::Press(w.world, rest, 2);
    test::MoveTo(w.world, {100, 50}, 2);
    Vector3 held = item.transform()->position();
    // The second finger lands on the held item, moves and lets go.
    test::Press(w.world, held.xy(), 3);
    test::MoveTo(w.world, {-400, -200}, 3);
    test::Release(w.world, {-400, -200}, 3);
    EXPECT_TRUE(item.IsDraging());
    EXPECT_EQ(item.transform()->position(), held);
    EXPECT_EQ(item.itemImageObject->transform()->localScale, Vector3(item.dragScale, item.dragScale, 0));
    // The first finger still has it and takes it home.
    test::MoveTo(w.world, {120, 60}, 2);
    EXPECT_NEAR(item.transform()->position().x, 120 - item.offset, 1e-3);
    test::Release(w.world, {120, 60}, 2);
    EXPECT_FALSE(item.IsDraging());
    w.world.StepSeconds(item.returnTime);
    EXPECT_EQ(item.transform()->position().xy(), rest);
    EXPECT_EQ(item.itemImageObject->transform()->localScale, restScale);
}

// A miss glides home in returnTime instead of jumping, so a child sees where the picture went;
// caught on its way, it is held at once, and a second miss still takes it to its own place.
TEST(ItemControllerTest, AMissedItemGlidesBackAndCanBeCaughtOnItsWay) {
    test::GameWorld w;
    w.EnterLevel();
    ItemController& item = w.item(0);
    const Vector3 rest = item.transform()->position();
    const Vector3 drop{300, 150, 0};
    w.DragItemTo(0, drop);
    ASSERT_FALSE(item.InFunMode());
    // Three frames are enough to leave the drop point but too few to arrive, so the item is caught
    // between the two.
    w.world.Step(3);
    const Vector3 midway = item.transform()->position();
    EXPECT_TRUE(item.returning());
    EXPECT_LT(Vector2::Distance(midway.xy(), rest.xy()), Vector2::Distance(drop.xy(), rest.xy()));
    EXPECT_GT(Vector2::Distance(midway.xy(), rest.xy()), 20.0f) << "not a jump";

    // Caught on its way and dropped wide again: home is still the tray place.
    test::Press(w.world, midway.xy(), 4);
    EXPECT_TRUE(item.IsDraging());
    EXPECT_FALSE(item.returning());
    test::MoveTo(w.world, {-200, 300}, 4);
    test::Release(w.world, {-200, 300}, 4);
    // The second glide runs its full time from the second release: at 60 percent the item is still
    // away, and the remaining 40 percent plus one frame of slack brings it home.
    w.world.StepSeconds(item.returnTime * 0.6);
    EXPECT_NE(item.transform()->position(), rest);
    w.world.StepSeconds(item.returnTime * 0.4 + 1.0 / 60);
    EXPECT_EQ(item.transform()->position(), rest);
    EXPECT_FALSE(item.returning());
}
