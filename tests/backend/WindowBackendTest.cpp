// The window backend turns SDL's touch events into pointers: every finger is its own pointer,
// so two fingers drag two pictures at once. Runs on SDL's dummy video driver.
#include <gtest/gtest.h>

#include <SDL.h>

#include "engine/backend/Backend.h"
#include "engine/core/Engine.h"
#include "engine/time/Routine.h"
#include "engine/time/Time.h"
#include "engine/core/Camera.h"
#include "engine/core/Screen.h"
#include "engine/core/Transform.h"
#include "engine/input/PointerEventData.h"
#include "engine/ui/Image.h"
#include "tests/support/TestWorld.h"

using namespace engine;

namespace {
// Follows the pointer that pressed it.
struct Follower : Component {
    int presses = 0, releases = 0;
    void OnPointerDown(PointerEventData& e) override {
        ++presses;
        Move(e);
    }
    void OnDrag(PointerEventData& e) override { Move(e); }
    void OnPointerUp(PointerEventData&) override { ++releases; }
    void Move(PointerEventData& e) { transform()->SetPosition(Camera::main().ScreenToWorldPoint({e.position.x, e.position.y, 0})); }
};

Follower* Picture(const std::string& name, Vector2 at) {
    GameObject* o = GameObject::Create(name);
    o->transform()->SetSize({200, 200});
    o->transform()->localPosition = {at.x, at.y, 0};
    o->AddComponent<Image>();
    return o->AddComponent<Follower>();
}

void PushFinger(Uint32 type, SDL_FingerID finger, Vector2 world) {
    Vector3 s = Camera::main().WorldToScreenPoint({world.x, world.y, 0});
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = 1;
    e.tfinger.fingerId = finger;
    e.tfinger.x = s.x / static_cast<float>(Screen::width());
    e.tfinger.y = s.y / static_cast<float>(Screen::height());
    SDL_PushEvent(&e);
}
}  // namespace

TEST(WindowBackendTest, TwoFingersDragTwoPicturesAtOnce) {
    test::TestWorld world;
    auto backend = MakePlatformBackend();
    Options options;
    options.width = 960;
    options.height = 540;
    std::string error;
    ASSERT_TRUE(backend->Open(options, error)) << error;
    auto frame = [&] {
        backend->BeginFrame();
        Engine::Get().RunFrame();
    };
    Follower* left = Picture("Left", {-400, 0});
    Follower* right = Picture("Right", {400, 0});
    frame();

    PushFinger(SDL_FINGERDOWN, 11, {-400, 0});
    PushFinger(SDL_FINGERDOWN, 12, {400, 0});
    frame();
    for (int step = 1; step <= 5; ++step) {
        PushFinger(SDL_FINGERMOTION, 11, {-400.0f + 40 * step, 100.0f * step});
        PushFinger(SDL_FINGERMOTION, 12, {400.0f - 40 * step, -60.0f * step});
        frame();
    }
    PushFinger(SDL_FINGERUP, 11, {-200, 500});
    PushFinger(SDL_FINGERUP, 12, {200, -300});
    frame();

    EXPECT_EQ(left->presses, 1);
    EXPECT_EQ(right->presses, 1);
    EXPECT_EQ(left->releases, 1);
    EXPECT_EQ(right->releases, 1);
    // Half a canvas pixel per screen pixel at this size: positions agree within a pixel.
    EXPECT_NEAR(left->transform()->position().x, -200, 2.5);
    EXPECT_NEAR(left->transform()->position().y, 500, 2.5);
    EXPECT_NEAR(right->transform()->position().x, 200, 2.5);
    EXPECT_NEAR(right->transform()->position().y, -300, 2.5);
    backend->Close();
}

namespace {
// Waits seconds of game time and notes the game time it took.
struct Waiter : Component {
    float seconds = 6;
    double waited = -1;
    Routine Wait() {
        const double from = Time::time();
        co_await WaitForSeconds(seconds);
        waited = Time::time() - from;
    }
    void Start() override { (void)StartRoutine(Wait()); }
};
}  // namespace

TEST(WindowBackendTest, ARoutineWaitingOnAStillScreenResumesOnTimeWhileTheLoopSleeps) {
    test::TestWorld world;
    auto backend = MakePlatformBackend();
    Options options;
    options.width = 320;
    options.height = 180;
    std::string error;
    ASSERT_TRUE(backend->Open(options, error)) << error;
    GameObject::Create("Still")->AddComponent<Image>();
    auto* waiter = GameObject::Create("Waiter")->AddComponent<Waiter>();
    int frames = 0;
    const double give_up = Time::realtimeSinceStartup() + 10;
    while (waiter->waited < 0 && Time::realtimeSinceStartup() < give_up) {
        backend->BeginFrame();
        Engine::Get().RunFrame();
        ++frames;
        backend->EndFrame();
    }
    // A few frames build the scene and take the window's first events; the loop then sleeps
    // through the wait and wakes for it (a wake a hair early costs one more). A periodic frame
    // would be dozens.
    EXPECT_LE(frames, 10) << frames;
    // The sleep counts in full towards game time, so the routine resumes with the frame the
    // loop wakes for, never before its 6 s. The margin is for a busy machine that runs the woken
    // thread late; a wake that never came would leave the routine waiting until the give-up.
    ASSERT_GE(waiter->waited, 0) << "the routine never resumed";
    EXPECT_GE(waiter->waited, 6.0 - 1e-6);
    EXPECT_LT(waiter->waited, 6.5) << "6 s of game time on a still screen";
    backend->Close();
}
