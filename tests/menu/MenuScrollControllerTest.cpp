#include <gtest/gtest.h>

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "engine/io/Preferences.h"
#include "engine/io/Resources.h"
#include "scenes/GameScene.h"
#include "app/GlobalController.h"
#include "engine/ui/Image.h"
#include "engine/ui/ScrollRect.h"
#include "menu/MainMenuController.h"
#include "menu/MenuButtonController.h"
#include "menu/MenuScrollController.h"
#include "tests/support/GameWorld.h"
#include "tests/support/Pointer.h"

using namespace engine;
using test::Clicks;

namespace {
MenuScrollController& Carousel() {
    return *GameObject::FindWithTag("PackCarousel")->GetComponent<MenuScrollController>();
}

// A carousel with a given number of cells, for the stepping rules: the menu's own view with
// extra empty cells appended before it starts.
MenuScrollController& CarouselWithCells(test::GameWorld& w, int extraCells) {
    w.Launch();
    w.world.RegisterScene(8, "Cells", [extraCells](Scene& s) {
        scenes::BuildMenuScene(s);
        Transform* content = GameObject::FindWithTag("PackCarousel")->GetComponent<MenuScrollController>()->contentTransform.Get();
        for (int i = 0; i < extraCells; ++i) {
            GameObject* cell = GameObject::Create("Extra" + std::to_string(i), content);
            cell->transform()->SetSize({460, 460});
        }
    });
    w.world.Load(8);
    w.world.Step();
    return Carousel();
}
}  // namespace

TEST(MenuScrollControllerTest, ButtonsComeInPackNumberOrderWithTheirPicturesAndCaptions) {
    test::GameWorld w;
    w.EnterMenu();
    MenuScrollController& c = Carousel();
    Transform* content = c.contentTransform.Get();
    ASSERT_EQ(content->childCount(), 3);
    const char* names[] = {"Animals", "Fruits", "Vehicles"};
    for (int i = 0; i < 3; ++i) {
        auto* button = content->GetChild(i)->GetComponent<MenuButtonController>();
        EXPECT_EQ(button->packName(), names[i]);
        EXPECT_EQ(button->packNumber(), i + 1);
        EXPECT_EQ(button->GetComponent<Image>()->sprite->name, std::string("Textures/MenuButtons/") + names[i]);
        EXPECT_EQ(button->PackButtonText->text, GlobalController::current->GetText(std::string("OpenMenuButton") + names[i] + "Text"));
    }
    EXPECT_EQ(c.stepsNumb(), 2);
    EXPECT_FLOAT_EQ(c.normalizePosition(), 0.5f);
}

TEST(MenuScrollControllerTest, ScrollRoundsHalfToEvenClampsAndAlwaysClicks) {
    struct Case {
        int extra;  // cells beyond the three packs
        float from;
        int offset;
        float to;
    };
    const Case cases[] = {
        {1, 0.0f, 1, 1.0f / 3},   // four cells: one step is a third
        {1, 1.0f, 1, 1.0f},       // at the end: stays, still clicks
        {0, 0.25f, 0, 0.0f},      // three cells: the half goes to the even cell 0
        {0, 0.75f, 0, 1.0f},      // ... and to the even cell 2
        {0, 0.5f, -5, 0.0f},      // never below the first cell
        {0, 0.5f, 5, 1.0f},
    };
    for (const Case& c : cases) {
        test::GameWorld w;
        MenuScrollController& s = CarouselWithCells(w, c.extra);
        s.menuScrollRect->SetHorizontalNormalizedPosition(c.from);
        int clicks = Clicks();
        s.Scroll(c.offset);
        w.world.StepSeconds(s.glideTime);
        EXPECT_NEAR(s.menuScrollRect->horizontalNormalizedPosition(), c.to, 1e-5) << c.from << " " << c.offset;
        EXPECT_EQ(Clicks(), clicks + 1);
    }
}

TEST(MenuScrollControllerTest, ScrollByCellAddsHalfTheRangeAndTheViewEasesBackInside) {
    test::GameWorld w;
    w.EnterMenu();
    MenuScrollController& s = Carousel();
    s.menuScrollRect->SetHorizontalNormalizedPosition(0.75f);
    int clicks = Clicks();
    s.ScrollByCell(1);
    EXPECT_NEAR(s.menuScrollRect->horizontalNormalizedPosition(), 1.25f, 1e-5);
    EXPECT_EQ(Clicks(), clicks);
    w.world.StepSeconds(2);
    EXPECT_NEAR(s.menuScrollRect->horizontalNormalizedPosition(), 1.0f, 0.01);
}

TEST(MenuScrollControllerTest, ArrowsHideOnlyAtTheirOwnEnd) {
    test::GameWorld w;
    w.EnterMenu();
    MenuScrollController& s = Carousel();
    GameObject* left = s.LeftArrowButton.Get();
    GameObject* right = s.RightArrowButton.Get();
    struct Case {
        float position;
        bool leftBefore, rightBefore, leftAfter, rightAfter;
    };
    for (Case c : {Case{0.05f, true, true, false, true}, Case{0.06f, false, false, true, true},
                   Case{0.95f, false, true, false, false}, Case{0.5f, false, false, true, true}, Case{0.0f, true, false, false, false}}) {
        left->SetActive(c.leftBefore);
        right->SetActive(c.rightBefore);
        s.menuScrollRect->SetHorizontalNormalizedPosition(c.position);
        s.CheckScrollEnds();
        EXPECT_EQ(left->activeSelf(), c.leftAfter) << c.position;
        EXPECT_EQ(right->activeSelf(), c.rightAfter) << c.position;
    }
}

TEST(MenuScrollControllerTest, TheArrowsStepTheViewAndATapStartsThatButtonsPack) {
    test::GameWorld w;
    Preferences::SetInt("soundMode", 0);  // the level loads at once
    w.EnterMenu();
    MenuScrollController& s = Carousel();
    ASSERT_TRUE(s.RightArrowButton->activeSelf());
    test::Tap(w.world, s.RightArrowButton->transform()->position().xy(), 2);
    w.world.StepSeconds(s.glideTime);
    EXPECT_NEAR(s.menuScrollRect->horizontalNormalizedPosition(), 0.5f, 1e-4);
    EXPECT_TRUE(s.LeftArrowButton->activeSelf()) << "the view's change shows the left arrow";
    Transform* fruits = s.contentTransform->GetChild(1);
    test::Tap(w.world, fruits->position().xy(), 2);
    EXPECT_EQ(MainMenuController::globalPackName, "Fruits");
    w.world.Step();
    EXPECT_EQ(SceneManager::GetActiveScene().buildIndex, 2);
}

// An arrow glides the row: on its way during the quarter second, on the cell's exact value at
// its end; a second tap during the glide goes one cell further.
TEST(MenuScrollControllerTest, AStepGlidesToItsCellAndQuickStepsAddUp) {
    test::GameWorld w;
    MenuScrollController& s = CarouselWithCells(w, 2);  // five cells, a step of 0.25
    s.menuScrollRect->SetHorizontalNormalizedPosition(0);
    s.Scroll(1);
    w.world.Step(6);
    const float midway = s.menuScrollRect->horizontalNormalizedPosition();
    EXPECT_GT(midway, 0.02f);
    EXPECT_LT(midway, 0.25f);
    s.Scroll(1);
    w.world.StepSeconds(s.glideTime - 1.0 / 60);
    EXPECT_LT(s.menuScrollRect->horizontalNormalizedPosition(), 0.5f);
    w.world.Step();
    EXPECT_FLOAT_EQ(s.menuScrollRect->horizontalNormalizedPosition(), 0.5f);
    EXPECT_FALSE(s.gliding());
}

// A drag let go between two cards settles on the one nearest to where it would come to rest.
TEST(MenuScrollControllerTest, ADragEndingBetweenCardsSettlesOnTheNearest) {
    test::GameWorld w;
    w.EnterMenu();
    MenuScrollController& s = Carousel();
    EXPECT_NEAR(s.menuScrollRect->horizontalNormalizedPosition(), 0.0f, 1e-5) << "the row opens at its left end";
    Transform* view = s.menuScrollRect->transform();
    const Vector2 at = view->position().xy();
    const float cell = s.contentTransform->GetChild(1)->position().x - s.contentTransform->GetChild(0)->position().x;
    // Dragged, then held still before letting go, so the drag leaves no glide.
    auto dragAndHold = [&](float cells) {
        const Vector2 to{at.x - cells * cell, at.y};
        test::Press(w.world, at);
        for (int i = 1; i <= 30; ++i) test::MoveTo(w.world, at + (to - at) * (static_cast<float>(i) / 30));
        for (int i = 0; i < 40; ++i) test::MoveTo(w.world, to);
        test::Release(w.world, to);
        w.world.StepSeconds(1);
    };
    dragAndHold(0.4f);
    EXPECT_NEAR(s.menuScrollRect->horizontalNormalizedPosition(), 0.0f, 1e-5);
    dragAndHold(0.6f);
    EXPECT_NEAR(s.menuScrollRect->horizontalNormalizedPosition(), s.normalizePosition(), 1e-5);
    EXPECT_TRUE(MainMenuController::globalPackName.empty()) << "a drag starts no pack";
}

// Only what the carousel shows takes a tap: a press just beside the view, on a card that
// reaches past the view's edge, starts nothing.
TEST(MenuScrollControllerTest, APressJustOutsideTheVisibleAreaStartsNoPack) {
    test::GameWorld w;
    Preferences::SetInt("soundMode", 0);
    w.EnterMenu();
    MenuScrollController& s = Carousel();
    Transform* view = s.menuScrollRect->transform();
    Transform* second = s.contentTransform->GetChild(1);
    // The view narrowed so that its right edge cuts the second card in two.
    const float edge = second->position().x;
    view->SetSize({2 * (edge - view->position().x), view->size().y});
    w.world.Step();
    const float y = second->position().y;
    const std::string pack = s.gameButtonsParams()[1].PackName;
    test::Tap(w.world, {edge + 20, y}, 2);
    w.world.Step();
    EXPECT_TRUE(MainMenuController::globalPackName.empty());
    test::Tap(w.world, {edge - 20, y}, 2);  // the menu goes with this tap
    EXPECT_EQ(MainMenuController::globalPackName, pack);
}
