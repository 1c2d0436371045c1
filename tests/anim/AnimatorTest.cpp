#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "tests/support/TestWorld.h"

using namespace engine;

namespace {

AnimationClipRef MakeClip(std::string name, float length, bool loop, std::vector<AnimationCurve> curves,
                          std::vector<AnimationEvent> events = {}) {
    auto c = std::make_shared<AnimationClip>();
    c->name = std::move(name);
    c->length = length;
    c->loop = loop;
    c->curves = std::move(curves);
    c->events = std::move(events);
    return c;
}

// Idle (no clip), Jump (0.5 s, up 100 and back, once), Spin (1 s loop), Hold (0.5 s, stays up);
// Jump on a trigger and back at its end, Spin while a bool holds, Hold on a trigger from any state.
AnimatorControllerRef Controller(std::vector<AnimationEvent> jumpEvents = {}) {
    auto c = std::make_shared<AnimatorController>();
    c->states.push_back({"Idle", nullptr});
    c->states.push_back({"Jump", MakeClip("Jump", 0.5f, false, {{AnimProperty::PositionY, {{0, 0}, {0.25f, 100}, {0.5f, 0}}}},
                                          std::move(jumpEvents))});
    c->states.push_back({"Spin", MakeClip("Spin", 1, true, {{AnimProperty::Rotation, {{0, 0}, {1, 360}}}})});
    c->states.push_back({"Hold", MakeClip("Hold", 0.5f, false, {{AnimProperty::PositionX, {{0, 0}, {0.5f, 40}}}})});
    c->defaultState = "Idle";
    c->transitions.push_back({"Idle", "Jump", {{"jump", ConditionMode::Trigger}}});
    c->transitions.push_back({"Jump", "Idle", {}, true, 1});
    c->transitions.push_back({"Idle", "Spin", {{"spin", ConditionMode::IfTrue}}});
    c->transitions.push_back({"Spin", "Idle", {{"spin", ConditionMode::IfFalse}}});
    c->transitions.push_back({"", "Hold", {{"hold", ConditionMode::Trigger}}});
    return c;
}

class AnimatorTest : public ::testing::Test {
protected:
    Animator* Make(AnimatorControllerRef controller, Vector3 at = {0, 0, 0}) {
        GameObject* o = GameObject::Create("Animated");
        o->transform()->SetSize({100, 100});
        o->transform()->localPosition = at;
        auto* a = o->AddComponent<Animator>();
        a->controller = std::move(controller);
        world.Step();
        return a;
    }
    test::TestWorld world;
};

}  // namespace

TEST(AnimationCurveTest, EasesBetweenKeysAndHoldsTheEndsOutside) {
    AnimationCurve c{AnimProperty::PositionX, {{0, 0}, {1, 10}, {2, 10}, {3, -10}}};
    EXPECT_FLOAT_EQ(c.Evaluate(-1), 0);
    EXPECT_FLOAT_EQ(c.Evaluate(0.5f), 5);     // half way on a smooth step
    EXPECT_FLOAT_EQ(c.Evaluate(0.25f), 1.5625f);  // slow at the start: 3u^2 - 2u^3
    EXPECT_FLOAT_EQ(c.Evaluate(1.5f), 10);
    EXPECT_FLOAT_EQ(c.Evaluate(2.5f), 0);
    EXPECT_FLOAT_EQ(c.Evaluate(9), -10);
    EXPECT_FLOAT_EQ((AnimationCurve{AnimProperty::Alpha, {{0.5f, 0.3f}}}.Evaluate(0)), 0.3f);
}

TEST_F(AnimatorTest, ATriggerStartsItsStateOnceAndTheExitTimeReturns) {
    Animator* a = Make(Controller());
    EXPECT_EQ(a->currentStateName(), "Idle");
    a->SetTrigger("jump");
    EXPECT_TRUE(a->IsTriggerSet("jump"));
    world.Step();
    EXPECT_EQ(a->currentStateName(), "Jump");
    EXPECT_FALSE(a->IsTriggerSet("jump")) << "used by the transition";

    world.Step(15);  // 0.25 s into the clip: the top of the jump
    EXPECT_NEAR(a->normalizedTime(), 0.5f, 1e-4);
    EXPECT_NEAR(a->transform()->localPosition.y, 100, 1e-3);
    world.Step(14);  // 29 frames of 1/60 s after the entry: not yet at the end
    EXPECT_EQ(a->currentStateName(), "Jump");
    world.Step();  // the 30th: 0.5 s
    EXPECT_EQ(a->currentStateName(), "Idle");
    EXPECT_EQ(a->transform()->localPosition, Vector3(0, 0, 0));

    // A trigger no transition takes stays set; one that no state can use now waits.
    a->SetTrigger("nothing");
    world.Step(3);
    EXPECT_TRUE(a->IsTriggerSet("nothing"));
    a->ResetTrigger("nothing");
    EXPECT_FALSE(a->IsTriggerSet("nothing"));
}

TEST_F(AnimatorTest, ABoolSelectsAStateAndAnAnyStateTriggerInterrupts) {
    Animator* a = Make(Controller());
    a->SetBool("spin", true);
    EXPECT_TRUE(a->GetBool("spin"));
    world.Step();
    EXPECT_EQ(a->currentStateName(), "Spin");
    world.Step(90);  // a looping clip plays on past its length and is not restarted by the bool
    EXPECT_EQ(a->currentStateName(), "Spin");
    EXPECT_NEAR(a->normalizedTime(), 1.5f, 1e-3);
    EXPECT_NEAR(a->transform()->localRotation, 180, 0.5);
    a->SetBool("spin", false);
    world.Step();
    EXPECT_EQ(a->currentStateName(), "Idle");
    EXPECT_FLOAT_EQ(a->transform()->localRotation, 0);

    // From any state, and again from that state itself (it starts over).
    a->SetBool("spin", true);
    world.Step(10);
    a->SetTrigger("hold");
    world.Step();
    EXPECT_EQ(a->currentStateName(), "Hold");
    world.Step(59);  // a clip that does not loop rests on its last frame
    EXPECT_EQ(a->currentStateName(), "Hold");
    EXPECT_FLOAT_EQ(a->transform()->localPosition.x, 40);
    a->SetTrigger("hold");
    world.Step();
    EXPECT_NEAR(a->normalizedTime(), 0, 1e-6);
    EXPECT_FLOAT_EQ(a->transform()->localPosition.x, 0);
}

TEST_F(AnimatorTest, EventsFireOnceEachTimeTheClipPassesThem) {
    std::vector<std::string> fired;
    Animator* a = Make(Controller({{0, [&] { fired.push_back("start"); }},
                                   {0.2f, [&] { fired.push_back("middle"); }},
                                   {0.5f, [&] { fired.push_back("end"); }}}));
    a->SetTrigger("jump");
    world.Step();
    EXPECT_EQ(fired, (std::vector<std::string>{"start"}));
    world.Step(12);  // 0.2 s
    EXPECT_EQ(fired, (std::vector<std::string>{"start", "middle"}));
    world.Step(18);  // the end, then back to Idle
    EXPECT_EQ(fired, (std::vector<std::string>{"start", "middle", "end"}));
    EXPECT_EQ(a->currentStateName(), "Idle");
    world.Step(30);
    EXPECT_EQ(fired.size(), 3u);

    // A second jump fires them all again; one long step fires everything it passes.
    a->SetTrigger("jump");
    world.Step();
    a->Advance(1);
    EXPECT_EQ(fired, (std::vector<std::string>{"start", "middle", "end", "start", "middle", "end"}));

    // A looping clip passes its events once per cycle.
    int beats = 0;
    auto c = std::make_shared<AnimatorController>();
    c->states.push_back({"Beat", MakeClip("Beat", 0.5f, true, {}, {{0.25f, [&] { ++beats; }}})});
    c->defaultState = "Beat";
    Animator* b = Make(c);
    world.Step(59);  // one second in all
    EXPECT_EQ(beats, 2);
    b->Advance(2);
    EXPECT_EQ(beats, 6);
}

TEST_F(AnimatorTest, CullingStopsTheClockWhileTheObjectIsNotSeen) {
    struct Case {
        const char* what;
        std::function<void(Animator&, bool)> hide;  // true: out of sight; false: back
    };
    std::vector<Case> cases{
        {"inactive", [](Animator& a, bool h) { a.gameObject()->SetActive(!h); }},
        {"outside the canvas", [](Animator& a, bool h) { a.transform()->localPosition.x = h ? 1100.f : 0.f; }},
        {"transparent",
         [](Animator& a, bool h) {
             auto* group = a.GetComponent<CanvasGroup>();
             if (!group) group = a.gameObject()->AddComponent<CanvasGroup>();
             group->alpha = h ? 0.f : 1.f;
         }},
        {"transparent parent",
         [](Animator& a, bool h) {
             GameObject* p = a.gameObject()->parent();
             if (!p) {
                 p = GameObject::Create("Parent");
                 p->AddComponent<CanvasGroup>();
                 a.transform()->SetParent(p->transform());
             }
             p->GetComponent<CanvasGroup>()->alpha = h ? 0.f : 1.f;
         }},
    };
    for (auto& c : cases) {
        Animator* culled = Make(Controller());
        Animator* always = Make(Controller());
        culled->cullingMode = AnimatorCullingMode::CullCompletely;
        culled->SetBool("spin", true);
        always->SetBool("spin", true);
        world.Step(2);
        ASSERT_EQ(culled->currentStateName(), "Spin") << c.what;
        const float before = culled->normalizedTime();
        c.hide(*culled, true);
        c.hide(*always, true);
        // The engine does not update inactive objects; the clock is asked directly too.
        world.Step(10);
        culled->Advance(0.25f);
        always->Advance(0.25f);
        EXPECT_FLOAT_EQ(culled->normalizedTime(), before) << c.what;
        EXPECT_GT(always->normalizedTime(), before + 0.24f) << c.what;
        c.hide(*culled, false);
        culled->Advance(0.25f);
        EXPECT_NEAR(culled->normalizedTime(), before + 0.25f, 1e-5) << c.what;
        GameObject::Destroy(culled->gameObject());
        GameObject::Destroy(always->gameObject());
        world.Step();
    }
}

TEST_F(AnimatorTest, OffsetsNeverAccumulateAndGameCodeMayMoveTheObject) {
    auto c = std::make_shared<AnimatorController>();
    c->states.push_back({"Idle", nullptr});
    c->states.push_back({"Wobble", MakeClip("Wobble", 0.7f, true,
                                            {{AnimProperty::PositionX, {{0, 0}, {0.2f, 13.7f}, {0.5f, -9.1f}, {0.7f, 0}}},
                                             {AnimProperty::PositionY, {{0, 0}, {0.35f, 21.3f}, {0.7f, 0}}},
                                             {AnimProperty::Rotation, {{0, 0}, {0.3f, 17}, {0.7f, 0}}},
                                             {AnimProperty::ScaleX, {{0, 1}, {0.3f, 1.37f}, {0.7f, 1}}},
                                             {AnimProperty::ScaleY, {{0, 1}, {0.3f, 0.0f}, {0.7f, 1}}},
                                             {AnimProperty::Alpha, {{0, 1}, {0.4f, 0.0f}, {0.7f, 1}}}})});
    c->defaultState = "Idle";
    c->transitions.push_back({"Idle", "Wobble", {{"on", ConditionMode::IfTrue}}});
    c->transitions.push_back({"Wobble", "Idle", {{"on", ConditionMode::IfFalse}}});
    const Vector3 rest{-313.3f, 71.9f, 2};
    Animator* a = Make(c, rest);
    Transform* t = a->transform();
    t->localScale = {0.8f, 1.3f, 1};
    t->localRotation = 3;

    a->SetBool("on", true);
    world.Step(137);  // odd times, a zero scale and a zero alpha on the way
    EXPECT_NE(t->localPosition, rest) << "it is animating";
    ASSERT_NE(a->GetComponent<CanvasGroup>(), nullptr) << "alpha keys write to a canvas group made for them";
    a->SetBool("on", false);
    world.Step();
    EXPECT_EQ(t->localPosition, rest) << "back exactly where it rested";
    EXPECT_EQ(t->localScale, Vector3(0.8f, 1.3f, 1));
    EXPECT_EQ(t->localRotation, 3);
    EXPECT_EQ(a->GetComponent<CanvasGroup>()->alpha, 1);

    // Moved by game code every frame while animating: the move stays, the offset does not.
    a->SetBool("on", true);
    world.Step(5);
    for (int i = 0; i < 40; ++i) {
        t->localPosition.x += 2;
        world.Step();
    }
    a->SetBool("on", false);
    world.Step();
    EXPECT_NEAR(t->localPosition.x, rest.x + 80, 1e-3);
    EXPECT_NEAR(t->localPosition.y, rest.y, 1e-3);

    // Switched off mid-clip, the object rests at its own pose.
    a->SetBool("on", true);
    world.Step(9);
    a->SetEnabled(false);
    EXPECT_NEAR(t->localPosition.y, rest.y, 1e-3);
    EXPECT_NEAR(t->localRotation, 3, 1e-4);
    EXPECT_FLOAT_EQ(a->GetComponent<CanvasGroup>()->alpha, 1);
}
