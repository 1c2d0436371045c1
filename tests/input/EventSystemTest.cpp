#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Camera.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/input/EventSystem.h"
#include "engine/input/PointerEventData.h"
#include "engine/input/HitTarget.h"
#include "tests/support/Pointer.h"
#include "tests/support/TestWorld.h"

using namespace engine;

namespace {

std::vector<std::string> g_log;

// "down Item 10,20": the event, the object that heard it and the pointer's world point.
void Note(const char* what, const Component& c, const PointerEventData& e) {
    Vector3 w = Camera::main().ScreenToWorldPoint({e.position.x, e.position.y, 0});
    g_log.push_back(std::string(what) + " " + c.gameObject()->name() + " " + std::to_string(std::lround(w.x)) + "," +
                    std::to_string(std::lround(w.y)));
}

// Each handler set is its own class: a component handles exactly the events it overrides.
struct Presses : Component {
    void OnPointerDown(PointerEventData& e) override { Note("down", *this, e); }
    void OnPointerUp(PointerEventData& e) override { Note("up", *this, e); }
};
struct Drags : Component {
    std::vector<PointerEventData> seen;
    void OnDrag(PointerEventData& e) override {
        seen.push_back(e);
        Note("drag", *this, e);
    }
};
struct Hovers : Component {
    void OnPointerEnter(PointerEventData& e) override { Note("enter", *this, e); }
    void OnPointerExit(PointerEventData& e) override { Note("exit", *this, e); }
};
// What an item does: follows the finger that holds it.
struct Follows : Component {
    int pointer = -2;
    void OnPointerDown(PointerEventData& e) override { pointer = e.pointerId; }
    void OnDrag(PointerEventData& e) override {
        transform()->SetPosition(Camera::main().ScreenToWorldPoint({e.position.x, e.position.y, 0}));
    }
    void OnPointerUp(PointerEventData&) override { pointer = -2; }
};

// What the canvas's graphics are to the ray cast: a rectangle that takes pointers while it is
// enabled and a raycast target.
struct Target : Component, HitTarget {
    bool raycastTarget = true;
    bool AcceptsHit(Vector2 world) const override {
        Vector3 local = transform()->InverseTransformPoint({world.x, world.y, 0});
        return enabled() && raycastTarget && transform()->rect().Contains(local.xy());
    }
};

// What a scroll view is to the ray cast: it clips its children to its own rectangle.
struct Clips : Component {
    bool ClipsChildren() const override { return true; }
};

// A hittable picture at a world point.
GameObject* Box(const std::string& name, Vector2 at, Vector2 size = {200, 200}, GameObject* parent = nullptr) {
    GameObject* o = GameObject::Create(name, parent);
    o->transform()->SetSize(size);
    o->transform()->SetPosition({at.x, at.y, 0});
    o->AddComponent<Target>();
    return o;
}

class EventSystemTest : public ::testing::Test {
protected:
    void SetUp() override { g_log.clear(); }
    test::TestWorld world;
};

using Events = std::vector<std::string>;

}  // namespace

TEST_F(EventSystemTest, PressDragAndReleaseReachTheObjectThatTookThePressAtThePointersPlaces) {
    GameObject* item = Box("Item", {0, 0});
    item->AddComponent<Presses>();
    auto* drags = item->AddComponent<Drags>();
    world.Step();

    test::Press(world, {10, 20});
    test::MoveTo(world, {14, 20});  // within the threshold: still delivered, not yet dragging
    test::MoveTo(world, {150, 20});  // beyond the item itself: the drag stays with it
    test::MoveTo(world, {600, -300});
    test::Release(world, {600, -300});
    EXPECT_EQ(g_log, (Events{"down Item 10,20", "drag Item 14,20", "drag Item 150,20", "drag Item 600,-300", "up Item 600,-300"}));

    ASSERT_EQ(drags->seen.size(), 3u);
    EXPECT_FALSE(drags->seen[0].dragging);
    EXPECT_TRUE(drags->seen[1].dragging);
    EXPECT_TRUE(drags->seen[2].dragging);
    EXPECT_EQ(drags->seen[1].delta, Vector2(136, 0));
    EXPECT_EQ(drags->seen[2].pressPosition, test::ToScreen({10, 20}));
    EXPECT_TRUE(drags->seen[2].pointerPress == item);
    EXPECT_TRUE(drags->seen[2].pointerDrag == item);
    EXPECT_FALSE(EventSystem::Get().IsPointerDown(EventSystem::kMousePointer));

    // A press beside every object reaches nobody, and neither do its moves or release.
    g_log.clear();
    test::Drag(world, {500, 500}, {0, 0}, 3);
    EXPECT_TRUE(g_log.empty());
}

TEST_F(EventSystemTest, EachEventGoesToTheNearestAncestorThatHandlesIt) {
    // A scroll view: the view takes drags; a button in its content takes presses; the picture on
    // the button handles nothing.
    GameObject* view = Box("View", {0, 0}, {1000, 400});
    view->AddComponent<Drags>();
    GameObject* content = GameObject::Create("Content", view);
    GameObject* button = Box("Button", {0, 0}, {200, 200}, content);
    button->AddComponent<Presses>();
    GameObject* picture = Box("Picture", {0, 0}, {150, 150}, button);
    world.Step();
    ASSERT_EQ(EventSystem::Get().RaycastTopmost(test::ToScreen({0, 0})), picture);

    test::Drag(world, {0, 0}, {-300, 0}, 2);
    EXPECT_EQ(g_log, (Events{"down Button 0,0", "drag View -150,0", "drag View -300,0", "up Button -300,0"}));

    // With a press handler on the view as well, the release also ends the view's drag.
    g_log.clear();
    view->AddComponent<Presses>();
    test::Drag(world, {0, 0}, {-300, 0}, 1);
    EXPECT_EQ(g_log, (Events{"down Button 0,0", "drag View -300,0", "up Button -300,0", "up View -300,0"}));

    // Outside the button the view itself is hit and takes the press.
    g_log.clear();
    test::Tap(world, {400, 0});
    EXPECT_EQ(g_log, (Events{"down View 400,0", "up View 400,0"}));
}

TEST_F(EventSystemTest, TheTopmostHittableGraphicWins) {
    GameObject* back = Box("Back", {0, 0}, {400, 400});
    GameObject* front = Box("Front", {0, 0}, {400, 400});
    GameObject* child = Box("Child", {100, 0}, {100, 100}, back);  // under Front: back's subtree is drawn first
    GameObject* kept = Box("Kept", {-150, 0}, {100, 100});
    GameObject::DontDestroyOnLoad(kept);
    GameObject* later = Box("Later", {-150, 0}, {100, 100});  // in the shown scene, so under the kept one
    for (GameObject* o : {back, front, child, kept, later}) o->AddComponent<Presses>();
    world.Step();

    auto topmost = [](Vector2 at) { return EventSystem::Get().RaycastTopmost(test::ToScreen(at)); };
    EXPECT_EQ(topmost({100, 0}), front);
    EXPECT_EQ(topmost({-150, 0}), kept);
    EXPECT_EQ(topmost({600, 0}), nullptr);

    // What cannot be hit lets the one below it take the pointer.
    struct Case {
        const char* what;
        std::function<void(bool)> set;  // true: make Front unhittable; false: undo
    };
    std::vector<Case> cases{
        {"inactive", [&](bool off) { front->SetActive(!off); }},
        {"not a raycast target", [&](bool off) { front->GetComponent<Target>()->raycastTarget = !off; }},
        {"graphic disabled", [&](bool off) { front->GetComponent<Target>()->SetEnabled(!off); }},
        {"moved away", [&](bool off) { front->transform()->SetPosition({off ? 2000.f : 0.f, 0, 0}); }},
    };
    for (auto& c : cases) {
        c.set(true);
        EXPECT_EQ(topmost({100, 0}), child) << c.what;
        c.set(false);
        EXPECT_EQ(topmost({100, 0}), front) << c.what;
    }

    test::Tap(world, {100, 0});
    test::Tap(world, {-150, 0});
    EXPECT_EQ(g_log, (Events{"down Front 100,0", "up Front 100,0", "down Kept -150,0", "up Kept -150,0"}));

    // A rotated picture is hit in its own rotated rectangle.
    front->SetActive(false);
    back->transform()->localRotation = 45;
    EXPECT_EQ(topmost({190, 190}), nullptr);
    EXPECT_EQ(topmost({270, 0}), back);
}

TEST_F(EventSystemTest, EnterFiresOnMovementPressedOrNotAndAFingerLeavesAtItsRelease) {
    GameObject* a = Box("A", {-300, 0});
    GameObject* b = Box("B", {300, 0});
    a->AddComponent<Hovers>();
    b->AddComponent<Hovers>();
    Box("Plain", {300, 300});  // hittable, handles nothing
    world.Step();

    // The mouse, no button held.
    test::MoveTo(world, {-300, 0});
    test::MoveTo(world, {-250, 10});  // still on A: nothing new
    test::MoveTo(world, {300, 0});
    test::MoveTo(world, {300, 300});
    EXPECT_EQ(g_log, (Events{"enter A -300,0", "exit A 300,0", "enter B 300,0", "exit B 300,300"}));

    // A finger: enters at its press, enters what it is dragged over, leaves at its release.
    g_log.clear();
    test::Press(world, {-300, 0}, 4);
    test::MoveTo(world, {0, 0}, 4);
    test::MoveTo(world, {300, 0}, 4);
    test::Release(world, {300, 0}, 4);
    EXPECT_EQ(g_log, (Events{"enter A -300,0", "exit A 0,0", "enter B 300,0", "exit B 300,0"}));

    // An enter handler on a parent is hovered through its children; moving between its children
    // is no new enter.
    g_log.clear();
    GameObject* group = Box("Group", {0, -300}, {600, 200});
    group->AddComponent<Hovers>();
    Box("Left", {-150, -300}, {100, 100}, group);
    Box("Right", {150, -300}, {100, 100}, group);
    world.Step();
    test::MoveTo(world, {-150, -300});
    test::MoveTo(world, {150, -300});
    test::MoveTo(world, {0, -300});
    test::MoveTo(world, {0, 500});
    EXPECT_EQ(g_log, (Events{"enter Group -150,-300", "exit Group 0,500"}));

    // A child with its own handler takes the pointer from its parent.
    g_log.clear();
    GameObject* inner = Box("Inner", {0, -300}, {100, 100}, group);
    inner->AddComponent<Hovers>();
    world.Step();
    test::MoveTo(world, {150, -300});
    test::MoveTo(world, {0, -300});
    test::MoveTo(world, {150, -300});
    EXPECT_EQ(g_log, (Events{"enter Group 150,-300", "enter Inner 0,-300", "exit Group 0,-300", "exit Inner 150,-300",
                             "enter Group 150,-300"}));
}

TEST_F(EventSystemTest, TwoFingersDragTwoObjectsAtOnce) {
    GameObject* left = Box("Left", {-400, 0});
    GameObject* right = Box("Right", {400, 0});
    auto* l = left->AddComponent<Follows>();
    auto* r = right->AddComponent<Follows>();
    world.Step();

    auto& events = EventSystem::Get();
    events.QueueDown(1, test::ToScreen({-400, 0}));
    events.QueueDown(2, test::ToScreen({400, 0}));
    world.Step();
    EXPECT_EQ(l->pointer, 1);
    EXPECT_EQ(r->pointer, 2);
    // Interleaved in one frame, crossing over each other.
    for (int s = 1; s <= 4; ++s) {
        events.QueueMove(1, test::ToScreen({-400.f + 150 * s, 100}));
        events.QueueMove(2, test::ToScreen({400.f - 150 * s, -100}));
        world.Step();
    }
    EXPECT_EQ(left->transform()->position(), Vector3(200, 100, 0));
    EXPECT_EQ(right->transform()->position(), Vector3(-200, -100, 0));

    // Lifting one finger ends only its own drag.
    events.QueueUp(1, test::ToScreen({200, 100}));
    events.QueueMove(2, test::ToScreen({-250, -100}));
    world.Step();
    EXPECT_EQ(l->pointer, -2);
    EXPECT_EQ(r->pointer, 2);
    EXPECT_FALSE(events.IsPointerDown(1));
    EXPECT_TRUE(events.IsPointerDown(2));
    EXPECT_EQ(right->transform()->position(), Vector3(-250, -100, 0));
    test::Release(world, {-250, -100}, 2);
    EXPECT_EQ(r->pointer, -2);
}

TEST_F(EventSystemTest, AnObjectDestroyedWhileHeldHearsNothingMore) {
    GameObject* item = Box("Item", {0, 0});
    item->AddComponent<Presses>();
    item->AddComponent<Drags>();
    world.Step();
    test::Press(world, {0, 0}, 3);
    test::MoveTo(world, {20, 0}, 3);
    GameObject::Destroy(item);
    world.Step();
    test::MoveTo(world, {40, 0}, 3);
    test::Release(world, {40, 0}, 3);
    EXPECT_EQ(g_log, (Events{"down Item 0,0", "drag Item 20,0"}));

    // A handler that destroys its own object during the press: the release goes nowhere, safely.
    struct Pops : Component {
        void OnPointerDown(PointerEventData&) override { GameObject::Destroy(gameObject()); }
        void OnPointerUp(PointerEventData& e) override { Note("up", *this, e); }
    };
    Box("Balloon", {0, 0})->AddComponent<Pops>();
    world.Step();
    test::Tap(world, {0, 0});
    EXPECT_EQ(g_log.size(), 2u);
}

TEST_F(EventSystemTest, InstallingAgainAfterAnEngineResetDispatchesOnce) {
    Box("Item", {0, 0})->AddComponent<Presses>();
    world.Step();
    Engine::Get().Reset();  // drops every hook
    EventSystem::Get().Install();
    EventSystem::Get().Install();  // a second install replaces the first
    test::Tap(world, {0, 0});
    EXPECT_EQ(g_log, (Events{"down Item 0,0", "up Item 0,0"}));
}

TEST_F(EventSystemTest, ANewlyLoadedSceneHasStartedBeforeAnyPointerReachesIt) {
    // What a level does: Start publishes what the handlers lean on.
    struct Publishes : Component {
        bool ready = false;
        void Start() override { ready = true; }
        void OnPointerDown(PointerEventData& e) override { Note(ready ? "down" : "down-unstarted", *this, e); }
        void OnPointerUp(PointerEventData& e) override { Note(ready ? "up" : "up-unstarted", *this, e); }
    };
    world.RegisterScene(0, "Start", [](Scene&) {});
    world.RegisterScene(1, "Level", [](Scene&) { Box("Item", {0, 0})->AddComponent<Publishes>(); });
    world.Load(0);
    world.Step();
    SceneManager::LoadScene(1);
    world.Step();  // the level is built at the end of this frame
    // A tap queued while the scene changed reaches it in its first frame.
    EventSystem::Get().QueueDown(EventSystem::kMousePointer, test::ToScreen({0, 0}));
    EventSystem::Get().QueueUp(EventSystem::kMousePointer, test::ToScreen({0, 0}));
    world.Step();
    // An object made outside any frame (as a handler or a test makes one) is started first too.
    Box("Late", {400, 0})->AddComponent<Publishes>();
    test::Tap(world, {400, 0});
    EXPECT_EQ(g_log, (Events{"down Item 0,0", "up Item 0,0", "down Late 400,0", "up Late 400,0"}));
}

// A view that clips its content shows it only inside its own rectangle, so only there can the
// content be hit; a press beside the view reaches what lies under it instead. The view itself,
// and what stands outside the view, are hit as before.
TEST_F(EventSystemTest, APressOutsideAClippingViewNeverReachesItsContent) {
    GameObject* under = Box("Under", {0, 0}, {1600, 900});
    under->AddComponent<Presses>();
    GameObject* view = Box("View", {0, 0}, {600, 300});
    auto* clip = view->AddComponent<Clips>();
    GameObject* content = GameObject::Create("Content", view);
    content->transform()->SetSize({1400, 300});
    GameObject* card = Box("Card", {350, 0}, {300, 300}, content);  // half of it beyond the view's right edge
    card->AddComponent<Presses>();
    world.Step();

    test::Tap(world, {260, 0});  // on the card, inside the view
    test::Tap(world, {320, 0});  // on the card, just beyond the view's edge
    test::Tap(world, {320, 140});
    clip->SetEnabled(false);  // a view that does not clip
    test::Tap(world, {320, 0});
    EXPECT_EQ(g_log, (Events{"down Card 260,0", "up Card 260,0", "down Under 320,0", "up Under 320,0", "down Under 320,140",
                             "up Under 320,140", "down Card 320,0", "up Card 320,0"}));
}
