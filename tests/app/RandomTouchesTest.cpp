// A child taps anywhere, at any moment, with more than one finger: thousands of random presses,
// drags and releases of two fingers, and back keys, through the menu, the gate, the levels and
// the scene changes between them, must never raise an exception (nor crash the test program).
#include <gtest/gtest.h>

#include <random>

#include "engine/core/SceneManager.h"
#include "engine/device/Device.h"
#include "engine/input/EventSystem.h"
#include "engine/input/Input.h"
#include "tests/support/GameWorld.h"
#include "tests/support/Pointer.h"

using namespace engine;

TEST(RandomTouchesTest, TwoFingersTappingAndDraggingAnywhereNeverRaiseAnException) {
    test::GameWorld w;
    w.Launch();
    std::mt19937 rng(20240);  // its own stream: the game's draws stay as they are
    std::uniform_real_distribution<float> x(-960, 960), y(-540, 540);
    auto& events = EventSystem::Get();
    bool held[2] = {false, false};
    int levels = 0, lastScene = -1;
    for (int action = 0; action < 4000; ++action) {
        const int finger = static_cast<int>(rng() % 2);
        const Vector2 at{x(rng), y(rng)};
        switch (rng() % 8) {
            case 0:
            case 1:
            case 2:  // press (a finger already down is lifted first, as a real one would be)
                if (held[finger]) events.QueueUp(finger + 1, test::ToScreen(at));
                events.QueueDown(finger + 1, test::ToScreen(at));
                held[finger] = true;
                break;
            case 3:
            case 4:
                if (held[finger]) events.QueueMove(finger + 1, test::ToScreen(at));
                break;
            case 5:
            case 6:
                if (held[finger]) events.QueueUp(finger + 1, test::ToScreen(at));
                held[finger] = false;
                break;
            default:
                if (rng() % 10 == 0) Input::QueueKeyDown(KeyCode::Escape);
                break;
        }
        // Often within one frame, sometimes across several (a scene change in between).
        w.world.Step(static_cast<int>(rng() % 3));
        const int scene = SceneManager::GetActiveScene().buildIndex;
        if (scene == 2 && lastScene != 2) ++levels;
        lastScene = scene;
        if (Device::quitRequested()) Device::ResetForTests();  // the exit dialog's yes: play on
        ASSERT_EQ(w.world.Count(LogType::Exception), 0) << "after action " << action << ": " << w.world.logs().back().text;
    }
    EXPECT_GT(levels, 0) << "the taps reached a level";
}
