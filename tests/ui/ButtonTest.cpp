// Button: a click is a press and a release inside by the same pointer, without a drag between.
#include <gtest/gtest.h>

#include "engine/core/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "tests/support/Pointer.h"
#include "tests/support/TestWorld.h"

using namespace engine;
using namespace engine::test;

namespace {

// A 200 by 100 button centred on the world origin, so its edges lie at x = -100 and 100. The
// lambdas hold `this`, so a scene must stay where it was built.
struct ButtonScene {
    TestWorld world;
    Handle<Button> button;
    int clicks = 0;
    ButtonScene() {
        world.RegisterScene(0, "Buttons", [this](Scene&) {
            GameObject* o = GameObject::Create("Button");
            o->transform()->SetSize({200, 100});
            o->AddComponent<Image>();
            Button* b = o->AddComponent<Button>();
            b->onClick.AddListener([this] { ++clicks; });
            button = b;
        });
        world.Load(0);
        world.Step();
    }
};

}  // namespace

// With the right edge at x = 100, 99 is still inside and 103 is out. The last two rows use the
// same points in opposite order, so both ends of the click are tested.
TEST(ButtonTest, ClicksOnlyOnPressAndReleaseInside) {
    struct Case {
        const char* what;
        Vector2 press, release;
        int expected;
    };
    // Moves shorter than the drag threshold, so only "inside" decides.
    for (Case c : {Case{"tap inside", {10, 10}, {10, 10}, 1}, Case{"moved a little, still inside", {95, 0}, {99, 0}, 1},
                   Case{"released just outside", {95, 0}, {103, 0}, 0}, Case{"pressed just outside", {103, 0}, {95, 0}, 0}}) {
        ButtonScene s;
        Press(s.world, c.press);
        Release(s.world, c.release);
        EXPECT_EQ(s.clicks, c.expected) << c.what;
    }
}

// The pointer ends where it began, but the 60 units in between made it a drag, and coming back
// does not restore the click. The tap afterwards shows that only that one press was spoiled.
TEST(ButtonTest, ADragThatComesBackIsNoClick) {
    ButtonScene s;
    Press(s.world, {0, 0});
    MoveTo(s.world, {60, 0});
    MoveTo(s.world, {0, 0});
    Release(s.world, {0, 0});
    EXPECT_EQ(s.clicks, 0);
    Tap(s.world, {0, 0});
    EXPECT_EQ(s.clicks, 1);
}

TEST(ButtonTest, ShrinksWhilePressedAndNotWhenDisabled) {
    ButtonScene s;
    Transform* t = s.button->transform();
    Press(s.world, {0, 0});
    // Press has already stepped a frame, so the shrink shows here; Release undoes it within its
    // own frame.
    EXPECT_FLOAT_EQ(t->localScale.x, s.button->pressedScale);
    Release(s.world, {0, 0});
    EXPECT_FLOAT_EQ(t->localScale.x, 1);
    EXPECT_EQ(s.clicks, 1);

    s.button->interactable = false;
    Tap(s.world, {0, 0});
    EXPECT_FLOAT_EQ(t->localScale.x, 1);
    EXPECT_EQ(s.clicks, 1);
}

// The button has to remember which pointer pressed it: finger 5 going up over it changes nothing,
// and finger 4 can still complete the click.
TEST(ButtonTest, AnotherFingerDoesNotReleaseThePress) {
    ButtonScene s;
    Press(s.world, {0, 0}, 4);
    Release(s.world, {0, 0}, 5);
    EXPECT_EQ(s.clicks, 0);
    Release(s.world, {0, 0}, 4);
    EXPECT_EQ(s.clicks, 1);
    EXPECT_FLOAT_EQ(s.button->transform()->localScale.x, 1);
}

TEST(ButtonTest, HiddenWhilePressedComesBackAtFullSize) {
    ButtonScene s;
    Press(s.world, {0, 0});
    s.button->gameObject()->SetActive(false);
    s.world.Step();
    s.button->gameObject()->SetActive(true);
    // No release came and no frame has run since the button was shown again, so hiding or showing
    // must itself restore the scale.
    EXPECT_FLOAT_EQ(s.button->transform()->localScale.x, 1);
}
