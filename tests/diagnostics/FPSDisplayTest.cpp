/*
 * Runs an FPSDisplay on a simulated clock and checks what it reads and draws. One test follows the
 * smoothed frame time and its text, the other resizes the screen and inspects the last GUI command
 * of the next frame.
 */
#include <gtest/gtest.h>

#include "diagnostics/FPSDisplay.h"
#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"
#include "engine/gui/GUI.h"
#include "engine/time/Time.h"
#include "tests/support/TestWorld.h"

using namespace engine;

TEST(FPSDisplayTest, SettlesOnTheFrameRateAndApproachesANewOneByATenthPerFrame) {
    test::TestWorld world;
    auto* fps = GameObject::Create("FPS")->AddComponent<FPSDisplay>();
    world.Step(600);
    EXPECT_EQ(fps->Reading(), "16.7 ms (60 fps)");
    // At 30 frames a second the gap shrinks by a tenth each frame.
    float before = fps->deltaTime;
    // The step below adds its own 1/60 s, so only the difference is advanced here.
    world.clock().Advance(1.0 / 30 - 1.0 / 60);  // the next frame takes 1/30 s
    world.Step();
    EXPECT_NEAR(fps->deltaTime, before + (1.0f / 30 - before) * 0.1f, 1e-6);
    // Unscaled: it keeps measuring while the game is paused.
    Time::SetTimeScale(0);
    world.Step(600);
    EXPECT_EQ(fps->Reading(), "16.7 ms (60 fps)");
}

TEST(FPSDisplayTest, TheStripFollowsTheScreenHeight) {
    test::TestWorld world;
    GameObject::Create("FPS")->AddComponent<FPSDisplay>();
    struct Case {
        int w, h, size;
    };
    // The size is 2% of the height, rounded down: 1080 gives 21.6 and so 21, 720 gives 14, 1280
    // gives 25. The portrait case shows that the width plays no part.
    for (Case c : {Case{1920, 1080, 21}, Case{1280, 720, 14}, Case{720, 1280, 25}}) {
        Screen::Set(c.w, c.h);
        world.Step();
        ASSERT_FALSE(GUI::commands().empty());
        const GUI::Command& label = GUI::commands().back();
        EXPECT_EQ(label.style.fontSize, c.size);
        EXPECT_EQ(label.rect, (Rect{0, 0, static_cast<float>(c.w), static_cast<float>(c.size)}));
        EXPECT_EQ(label.style.alignment, TextAnchor::UpperLeft);
        EXPECT_EQ(label.style.textColor, (Color{0, 0, 0.5f, 1}));
    }
}
