/*
 * Checks the menu's promotion button on both sides of the server's answer: before it, a tap opens
 * the button's own default link; after it, the button shows the picture and opens the link that
 * the controller holds. Both tests use the same answer and differ in whether it is applied after
 * or before the menu is entered.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "promotion/MoreGamesButton.h"
#include "sdk/Analytics.h"
#include "tests/promotion/PromoFixture.h"
#include "tests/support/Pointer.h"

using namespace engine;
using namespace promo_test;
using MoreGames::MoreGamesButton;
using MoreGames::MoreGamesController;

namespace {
MoreGamesButton* MenuButton() {
    for (Component* c : World::Get().components())
        if (auto* b = dynamic_cast<MoreGamesButton*>(c)) return b;
    return nullptr;
}
const std::string kAnswer = Answer({{"image", Pic(Picture(90, 60))}, {"actionUrl", Str("https://own.example/more")}});
}  // namespace

TEST(MoreGamesButtonTest, BeforeTheAnswerItOpensItsDefaultAndTheFrameAfterItShowsThePromotion) {
    PromoWorld p;
    p.w.EnterMenu();
    MoreGamesButton* button = MenuButton();
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(button->gameObject()->activeInHierarchy());
    EXPECT_EQ(button->_ico->overrideSprite, nullptr);
    EXPECT_FALSE(button->_enambleOnLoad->activeSelf());
    const Vector2 at = button->transform()->worldRect().center();
    test::Tap(p.w.world, at);
    // Comparing with the whole one-element list also shows that entering the menu opened no link
    // by itself.
    EXPECT_EQ(Device::openedUrls(), std::vector<std::string>{button->defaltAndroid});
    EXPECT_EQ(sdk::Analytics::sent().back(), "clickMoreGame");

    p.Apply(kAnswer);  // IsLoaded turns true in this frame; the button follows in the next
    p.w.world.Step();
    EXPECT_EQ(button->_ico->overrideSprite, MoreGamesController::Sprite());
    EXPECT_TRUE(button->_enambleOnLoad->activeSelf());
    test::Tap(p.w.world, at);
    EXPECT_EQ(Device::openedUrls().back(), "https://own.example/more");
    // The default link and the promoted one are reported under the same event name, so two taps
    // give a count of 2.
    EXPECT_EQ(std::count(sdk::Analytics::sent().begin(), sdk::Analytics::sent().end(), "clickMoreGame"), 2);
}

TEST(MoreGamesButtonTest, AMenuEnteredAfterTheAnswerShowsThePromotionFromItsFirstFrame) {
    PromoWorld p;
    p.Apply(kAnswer);
    p.w.EnterMenu();
    MoreGamesButton* button = MenuButton();
    ASSERT_NE(button, nullptr);
    // No Step is called after EnterMenu, so the picture must already be in place when it returns.
    EXPECT_EQ(button->_ico->overrideSprite, MoreGamesController::Sprite());
    EXPECT_EQ(button->url(), "https://own.example/more");
}
