// The one rule for whether a frame is needed: now, at the next timed routine (converted to real
// time at the time scale), or not until something asks.
#include <gtest/gtest.h>

#include <functional>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/time/Routine.h"
#include "engine/time/Time.h"
#include "tests/support/TestWorld.h"

using namespace engine;

namespace {
struct Host : Component {};
struct Steps : Component {
    bool resting = false;
    void Update() override {}
    bool NeedsFrames() const override { return !resting; }
};
Routine Seconds(float s) { co_await WaitForSeconds(s); }
Routine RealSeconds(float s) { co_await WaitForSecondsRealtime(s); }
Routine Frame() { co_await NextFrame(); }
}  // namespace

TEST(EngineTest, AStillScreenNeedsNoFrameUntilItsNextTimedRoutine) {
    struct Case {
        const char* what;
        std::function<void(Host&)> set;
        std::optional<double> in;  // none: no frame until something asks
    };
    const Case cases[] = {
        {"nothing", [](Host&) {}, std::nullopt},
        {"a resting component", [](Host& h) { h.gameObject()->AddComponent<Steps>()->resting = true; }, std::nullopt},
        {"6 s of game time", [](Host& h) { (void)h.StartRoutine(Seconds(6)); }, 6.0},
        {"6 s of game time at double speed", [](Host& h) { Time::SetTimeScale(2); (void)h.StartRoutine(Seconds(6)); }, 3.0},
        {"6 s of game time, paused", [](Host& h) { Time::SetTimeScale(0); (void)h.StartRoutine(Seconds(6)); }, std::nullopt},
        {"2 s of real time, paused", [](Host& h) { Time::SetTimeScale(0); (void)h.StartRoutine(RealSeconds(2)); }, 2.0},
        {"a routine waiting for a frame", [](Host& h) { (void)h.StartRoutine(Frame()); }, 0.0},
        {"a component that steps", [](Host& h) { h.gameObject()->AddComponent<Steps>(); }, 0.0},
        {"a request", [](Host&) { Engine::Get().RequestFrame(); }, 0.0},
    };
    for (const Case& c : cases) {
        test::TestWorld world;
        Host* host = GameObject::Create("Host")->AddComponent<Host>();
        world.Step();
        c.set(*host);
        if (c.in != std::optional<double>(0.0)) world.Step();  // whatever the set-up started has settled
        const std::optional<double> in = Engine::Get().NextFrameIn();
        ASSERT_EQ(in.has_value(), c.in.has_value()) << c.what << ": " << Engine::Get().FrameReason();
        if (in) {
            EXPECT_NEAR(*in, *c.in, 0.02) << c.what;
        }
        EXPECT_EQ(Engine::Get().NeedsFrameNow(), c.in == std::optional<double>(0.0)) << c.what;
        Time::SetTimeScale(1);
    }
}

// An object destroyed during a frame was still drawn in it: the frame after shows it gone, so a
// sleeping window does not keep the old picture.
TEST(EngineTest, AnObjectDestroyedDuringAFrameAsksForTheNextOne) {
    struct Closes : Component {
        Handle<GameObject> target;
        void Update() override {
            if (target) GameObject::Destroy(target.Get());
        }
        bool NeedsFrames() const override { return static_cast<bool>(target); }
    };
    test::TestWorld world;
    GameObject* card = GameObject::Create("Card");
    Closes* closes = GameObject::Create("Closer")->AddComponent<Closes>();
    world.Step();
    closes->target = card;
    world.Step();  // destroyed in its Update, removed at the frame's end
    EXPECT_FALSE(closes->target);
    EXPECT_TRUE(Engine::Get().NeedsFrameNow()) << "the picture still shows the card";
    world.Step();
    EXPECT_FALSE(Engine::Get().NeedsFrameNow()) << Engine::Get().FrameReason();
}
