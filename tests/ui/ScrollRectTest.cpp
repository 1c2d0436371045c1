// ScrollRect: the normalised position, easing back inside 0..1, drags with inertia, and the
// value-changed event on every change.
#include <gtest/gtest.h>

#include "engine/core/Transform.h"
#include "engine/time/Time.h"
#include "engine/ui/Image.h"
#include "engine/ui/ScrollRect.h"
#include "tests/support/Pointer.h"
#include "tests/support/TestWorld.h"

using namespace engine;
using namespace engine::test;

namespace {

// A 1000-wide view over 3000-wide content: 2000 units of travel.
struct ScrollScene {
    TestWorld world;
    Handle<ScrollRect> scroll;
    Handle<Transform> content;
    std::vector<float> values;
    ScrollScene() {
        world.RegisterScene(0, "Scroll", [this](Scene&) {
            GameObject* view = GameObject::Create("View");
            view->transform()->SetSize({1000, 200});
            view->AddComponent<Image>();
            ScrollRect* s = view->AddComponent<ScrollRect>();
            GameObject* c = GameObject::Create("Content", view);
            c->transform()->pivot = {0, 0.5f};
            // The view spans -500 to 500 and the content starts at -500, which is position 0. A
            // position p puts the content's left edge at -500 - 2000 * p.
            c->transform()->localPosition = {-500, 0, 0};
            c->transform()->SetSize({3000, 200});
            s->content = c->transform();
            // The listener holds `this`, so the scene must not move once built. Only the
            // horizontal part is recorded.
            s->onValueChanged.AddListener([this](Vector2 v) { values.push_back(v.x); });
            scroll = s;
            content = c->transform();
        });
        world.Load(0);
        world.Step();
    }
    float position() const { return scroll->horizontalNormalizedPosition(); }
    float contentLeft() const { return content->worldRect().xMin(); }
};

}  // namespace

TEST(ScrollRectTest, NormalisedPositionMapsTheContentEnds) {
    ScrollScene s;
    EXPECT_FLOAT_EQ(s.position(), 0);
    EXPECT_TRUE(s.values.empty());  // nothing moved yet
    s.scroll->SetHorizontalNormalizedPosition(1);
    EXPECT_FLOAT_EQ(s.contentLeft(), -2500);  // the right end shows
    s.scroll->SetHorizontalNormalizedPosition(0.25f);
    EXPECT_FLOAT_EQ(s.contentLeft(), -1000);
    EXPECT_FLOAT_EQ(s.position(), 0.25f);
    // Both events are there before any frame has run: setting the position raises them at once.
    EXPECT_EQ(s.values, (std::vector<float>{1, 0.25f}));
    s.world.Step(5);  // inside: it stays
    EXPECT_FLOAT_EQ(s.position(), 0.25f);
    EXPECT_EQ(s.values.size(), 2u);
}

TEST(ScrollRectTest, APositionOutsideEasesBackWithinTheElasticityRaisingTheEvent) {
    // One start beyond each end: 1.5 has to return to 1 and -0.4 to 0.
    for (float outside : {1.5f, -0.4f}) {
        ScrollScene s;
        s.scroll->SetHorizontalNormalizedPosition(outside);
        EXPECT_FLOAT_EQ(s.position(), outside);  // not clamped when set
        ASSERT_EQ(s.values.size(), 1u);
        EXPECT_FLOAT_EQ(s.values[0], outside);
        const float end = outside > 1 ? 1.0f : 0.0f;
        float last = outside;
        // 0.1 s of unscaled time: six frames, then it stands on the end.
        for (int i = 0; i < 6; ++i) {
            s.world.Step();
            // Strictly nearer after each frame, so the return may neither pause nor swing out just
            // as far on the other side.
            EXPECT_LT(std::fabs(s.position() - end), std::fabs(last - end)) << "frame " << i;
            last = s.position();
        }
        EXPECT_FLOAT_EQ(s.position(), end);
        EXPECT_GE(s.values.size(), 6u);
        EXPECT_FLOAT_EQ(s.values.back(), end);
        const size_t count = s.values.size();
        s.world.Step(10);
        EXPECT_EQ(s.values.size(), count);  // at rest: no more events
    }
}

TEST(ScrollRectTest, EasesBackOnUnscaledTimeWhileTheGameIsPaused) {
    ScrollScene s;
    Time::SetTimeScale(0);
    s.scroll->SetHorizontalNormalizedPosition(1.2f);
    // Unscaled time runs on at scale 0, so the 0.1 s return is over after six frames; the seventh
    // is to spare.
    s.world.Step(7);
    EXPECT_FLOAT_EQ(s.position(), 1);
    Time::SetTimeScale(1);
}

TEST(ScrollRectTest, ADragMovesTheContentAndItGlidesOnAfterTheRelease) {
    ScrollScene s;
    // Ten moves of 30 units to the left. Followed one for one, 300 of 2000 units would give a
    // position of 0.15, so the check for more than 0.1 asks for 200 of them.
    Drag(s.world, {300, 0}, {0, 0}, 10);
    const float released = s.position();
    EXPECT_GT(released, 0.1f);  // dragged leftwards: towards the right end
    EXPECT_FALSE(s.scroll->dragging());
    // The signs are opposite: the content's x falls while the normalised position rises.
    EXPECT_LT(s.scroll->velocity().x, 0);  // content on its way left
    s.world.Step(5);
    EXPECT_GT(s.position(), released);  // inertia
    const size_t during = s.values.size();
    // Long enough for the glide to die out, so the velocity must have come to zero and the
    // position must lie within its limits.
    s.world.StepSeconds(5);
    EXPECT_GT(s.values.size(), during);  // the glide raised the event
    EXPECT_FLOAT_EQ(s.scroll->velocity().x, 0);
    EXPECT_GE(s.position(), 0);
    EXPECT_LE(s.position(), 1);
}

TEST(ScrollRectTest, DraggedPastAnEndItStretchesAndComesBack) {
    ScrollScene s;
    // Without inertia the return after the release comes from the elasticity alone, not from speed
    // left over from the drag.
    s.scroll->inertia = false;
    Press(s.world, {0, 0});
    // Pulls 400 units to the right while the content already stands at its left end, so all of the
    // movement goes past that end.
    for (int i = 1; i <= 10; ++i) MoveTo(s.world, {i * 40.0f, 0});
    const float stretched = s.position();
    EXPECT_LT(stretched, 0);
    EXPECT_GT(s.contentLeft(), -500);
    // The bound is -140: the content must have moved less than 360 of the pointer's 400 units.
    EXPECT_LT(s.contentLeft(), -500 + 400 - 40);  // follows less than the pointer moved
    Release(s.world, {400, 0});
    // The release lets the content ease back, and seven frames (0.117 s) cover the 0.1 s this
    // takes.
    s.world.Step(7);
    EXPECT_FLOAT_EQ(s.position(), 0);
}
