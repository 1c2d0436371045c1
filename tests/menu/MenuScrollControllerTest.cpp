#include <algorithm>
#include <cmath>

#include <gtest/gtest.h>

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "engine/io/Preferences.h"
#include "engine/io/Resources.h"
#include "scenes/GameScene.h"
#include "app/GlobalController.h"
#include "app/JsonHelper.h"
#include "menu/MenuButtonParams.h"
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
// empty cells appended before it starts.
MenuScrollController& CarouselWithCells(test::GameWorld& w, int cells) {
    w.Launch();
    w.world.RegisterScene(8, "Cells", [cells](Scene& s) {
        scenes::BuildMenuScene(s);
        MenuScrollController* carousel = GameObject::FindWithTag("PackCarousel")->GetComponent<MenuScrollController>();
        Transform* content = carousel->contentTransform.Get();
        // The packs' buttons come when the view starts.
        const int packs = static_cast<int>(JsonHelper::getJsonList<MenuButtonParams>(
                                               Resources::LoadText(carousel->gamesButtonsParamsPath)->text)
                                               .size());
        for (int i = packs + content->childCount(); i < cells; ++i) {
            GameObject* cell = GameObject::Create("Extra" + std::to_string(i), content);
            cell->transform()->SetSize({460, 460});
        }
    });
    w.world.Load(8);
    w.world.Step();
    return Carousel();
}

// A cell count past every pack whose step is a power of two, so that cell positions and the
// halves between them are exact in floating point: 2^k + 1 cells.
int ExactCells() {
    const size_t packs = JsonHelper::getJsonList<MenuButtonParams>(Resources::LoadText("Data/Packs")->text).size();
    int cells = 3;
    while (static_cast<size_t>(cells) < packs) cells = 2 * cells - 1;
    return cells;
}
}  // namespace

// The pack list file holds its records out of order (Vehicles, numbered 3, comes first).
TEST(MenuScrollControllerTest, ButtonsComeInPackNumberOrderWithTheirPicturesAndCaptions) {
    test::GameWorld w;
    w.EnterMenu();
    MenuScrollController& c = Carousel();
    auto listed = JsonHelper::getJsonList<MenuButtonParams>(Resources::LoadText("Data/Packs")->text);
    ASSERT_GE(listed.size(), 3u);
    ASSERT_NE(listed.front().PackNumber, 1) << "the file lists a later pack first";
    Transform* content = c.contentTransform.Get();
    ASSERT_EQ(content->childCount(), static_cast<int>(listed.size()));
    for (int i = 0; i < content->childCount(); ++i) {
        auto* button = content->GetChild(i)->GetComponent<MenuButtonController>();
        EXPECT_EQ(button->packNumber(), i + 1) << "pack numbers run 1, 2, 3, ... along the row";
        auto record = std::find_if(listed.begin(), listed.end(), [&](const MenuButtonParams& p) { return p.PackNumber == i + 1; });
        ASSERT_NE(record, listed.end());
        EXPECT_EQ(button->packName(), record->PackName);
        EXPECT_EQ(button->GetComponent<Image>()->sprite->name, "Textures/MenuButtons/" + record->PackName);
        EXPECT_EQ(button->PackButtonText->text, GlobalController::current->GetText("OpenMenuButton" + record->PackName + "Text"));
    }
    EXPECT_EQ(c.stepsNumb(), content->childCount() - 1);
    EXPECT_FLOAT_EQ(c.normalizePosition(), 1.0f / static_cast<float>(content->childCount() - 1));
}

TEST(MenuScrollControllerTest, ScrollRoundsHalfToEvenClampsAndAlwaysClicks) {
    const int cells = ExactCells();
    const float last = static_cast<float>(cells - 1);
    struct Case {
        float from;  // in cells
        int offset;
        float to;    // in cells
    };
    const Case cases[] = {
        {0, 1, 1},
        {last, 1, last},       // at the end: stays, still clicks
        {0.5f, 0, 0},          // the half goes to the even cell 0
        {1.5f, 0, 2},          // ... and to the even cell 2
        {1, -5, 0},            // never below the first cell
        {last - 1, 5, last},
    };
    for (const Case& c : cases) {
        test::GameWorld w;
        MenuScrollController& s = CarouselWithCells(w, cells);
        ASSERT_EQ(s.stepsNumb(), cells - 1);
        const float step = s.normalizePosition();
        s.menuScrollRect->SetHorizontalNormalizedPosition(c.from * step);
        int clicks = Clicks();
        s.Scroll(c.offset);
        w.world.StepSeconds(s.glideTime);
        EXPECT_NEAR(s.menuScrollRect->horizontalNormalizedPosition(), c.to * step, 1e-5) << c.from << " " << c.offset;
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
    EXPECT_NEAR(s.menuScrollRect->horizontalNormalizedPosition(), s.normalizePosition(), 1e-4);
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
    MenuScrollController& s = CarouselWithCells(w, ExactCells());
    const float step = s.normalizePosition();
    s.menuScrollRect->SetHorizontalNormalizedPosition(0);
    s.Scroll(1);
    w.world.Step(6);
    const float midway = s.menuScrollRect->horizontalNormalizedPosition();
    EXPECT_GT(midway, 0.08f * step);
    EXPECT_LT(midway, step);
    s.Scroll(1);
    w.world.StepSeconds(s.glideTime - 1.0 / 60);
    EXPECT_LT(s.menuScrollRect->horizontalNormalizedPosition(), 2 * step);
    w.world.Step();
    EXPECT_FLOAT_EQ(s.menuScrollRect->horizontalNormalizedPosition(), 2 * step);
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

// With every pack of the game's own list (ten or more cards): the arrows step to each card in
// turn and back, slow drags of one card go card by card, and a fast flick glides to the far end;
// each card reached stands inside the view and a tap on the last one starts its pack.
TEST(MenuScrollControllerTest, ArrowsDragsAndGlidesReachEveryCard) {
    test::GameWorld w;
    Preferences::SetInt("soundMode", 0);
    w.EnterMenu();
    MenuScrollController& s = Carousel();
    Transform* content = s.contentTransform.Get();
    const int cards = content->childCount();
    ASSERT_GE(cards, 10);
    Transform* view = s.menuScrollRect->transform();
    auto shown = [&](int k) {
        const float dx = content->GetChild(k)->position().x - view->position().x;
        return std::abs(dx) < view->size().x / 2;
    };
    auto at = [&](int k) { return std::abs(s.menuScrollRect->horizontalNormalizedPosition() - k * s.normalizePosition()) < 1e-4; };

    // Arrows, to the right end and back.
    for (int k = 1; k < cards; ++k) {
        ASSERT_TRUE(s.RightArrowButton->activeSelf()) << k;
        test::Tap(w.world, s.RightArrowButton->transform()->position().xy(), 2);
        w.world.StepSeconds(s.glideTime + 0.1);
        EXPECT_TRUE(at(k)) << "arrow step " << k;
        EXPECT_TRUE(shown(k)) << "card " << k;
    }
    EXPECT_FALSE(s.RightArrowButton->activeSelf()) << "the right arrow goes at the last card";
    for (int k = cards - 2; k >= 0; --k) {
        ASSERT_TRUE(s.LeftArrowButton->activeSelf()) << k;
        test::Tap(w.world, s.LeftArrowButton->transform()->position().xy(), 2);
        w.world.StepSeconds(s.glideTime + 0.1);
        EXPECT_TRUE(at(k)) << "arrow back " << k;
    }
    EXPECT_FALSE(s.LeftArrowButton->activeSelf());

    // Slow drags of one card's width, held still before letting go: one card each.
    const Vector2 middle = view->position().xy();
    const float cell = content->GetChild(1)->position().x - content->GetChild(0)->position().x;
    for (int k = 1; k < cards; ++k) {
        const Vector2 to{middle.x - cell, middle.y};
        test::Press(w.world, middle);
        for (int i = 1; i <= 20; ++i) test::MoveTo(w.world, middle + (to - middle) * (static_cast<float>(i) / 20));
        for (int i = 0; i < 30; ++i) test::MoveTo(w.world, to);
        test::Release(w.world, to);
        w.world.StepSeconds(1);
        EXPECT_TRUE(at(k)) << "drag " << k;
        EXPECT_TRUE(shown(k)) << "card " << k;
    }

    // A fast flick back to the right glides on past the cards it leaves and settles on the first.
    test::Drag(w.world, {middle.x - cell, middle.y}, {middle.x + cell, middle.y}, 4);
    w.world.StepSeconds(3);
    EXPECT_LT(s.menuScrollRect->horizontalNormalizedPosition(), (cards - 3) * s.normalizePosition())
        << "the flick went further than the drag itself";
    // ... and one to the left, from the first card, glides all the way to the last.
    for (int i = 0; i < 4 && !at(0); ++i) {
        test::Drag(w.world, {middle.x - cell, middle.y}, {middle.x + cell, middle.y}, 3);
        w.world.StepSeconds(3);
    }
    ASSERT_TRUE(at(0));
    for (int i = 0; i < 6 && !at(cards - 1); ++i) {
        test::Drag(w.world, {middle.x + cell, middle.y}, {middle.x - cell, middle.y}, 3);
        w.world.StepSeconds(3);
    }
    EXPECT_TRUE(at(cards - 1)) << "flicks reach the last card";
    ASSERT_TRUE(shown(cards - 1));
    const std::string last = content->GetChild(cards - 1)->GetComponent<MenuButtonController>()->packName();
    test::Tap(w.world, content->GetChild(cards - 1)->position().xy(), 2);  // the menu goes with this tap
    EXPECT_EQ(MainMenuController::globalPackName, last);
}
