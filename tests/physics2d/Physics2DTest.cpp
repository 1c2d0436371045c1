/*
 * Checks the world bounds of box colliders and the exit messages sent when a collider leaves a
 * trigger zone. Body puts a Listener on each object it makes, and the listeners write to the
 * shared list g_exits, which SetUp empties. The tests move or switch objects and call Settle after
 * each change, because an overlap has to be seen by a fixed step before its end can count as an
 * exit. The lists are compared in order, with the zone's note first.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics2d/Collider2D.h"
#include "tests/support/TestWorld.h"

using namespace engine;

namespace {

std::vector<std::string> g_exits;

// Notes "<who> lost <other>" for every exit it hears.
struct Listener : Component {
    void OnTriggerExit2D(Collider2D& other) override {
        g_exits.push_back(gameObject()->name() + " lost " + other.gameObject()->name());
    }
};

// The position is the centre of the box, in world units as there is no parent. Zones and bodies
// both get a Listener, so each exit leaves two notes.
GameObject* Body(const std::string& name, Vector2 at, Vector2 size, bool trigger) {
    GameObject* o = GameObject::Create(name);
    o->transform()->SetSize(size);
    o->transform()->SetPosition({at.x, at.y, 0});
    o->AddComponent<BoxCollider2D>()->isTrigger = trigger;
    o->AddComponent<Listener>();
    return o;
}

class Physics2DTest : public ::testing::Test {
protected:
    void SetUp() override { g_exits.clear(); }
    // Enough frames for at least one fixed step (50 a second against 60 frames).
    void Settle() { world.Step(3); }
    test::TestWorld world;
};

using Exits = std::vector<std::string>;

}  // namespace

TEST_F(Physics2DTest, BoundsFollowTheRectangleOrTheSetSize) {
    GameObject* parent = GameObject::Create("Parent");
    parent->transform()->localScale = {2, 3, 1};
    GameObject* o = GameObject::Create("Box", parent);
    o->transform()->SetSize({100, 50});
    o->transform()->localPosition = {10, 20, 0};  // world (20, 60)
    auto* box = o->AddComponent<BoxCollider2D>();
    // The parent's scale makes 100 x 50 into 200 x 150, centred on (20, 60). The low corner is 20
    // - 100 = -80 and 60 - 75 = -15.
    EXPECT_EQ(box->WorldBounds(), (Rect{-80, -15, 200, 150}));
    box->offset = {5, -5};
    // The offset is added without the parent's scale: -80 + 5 = -75 and -15 - 5 = -20.
    EXPECT_EQ(box->WorldBounds(), (Rect{-75, -20, 200, 150}));
    box->useRectSize = false;
    box->size = {10, 10};
    // The set size is scaled, to 20 x 30, around the shifted centre (25, 55), which puts the
    // corner at (15, 40).
    EXPECT_EQ(box->WorldBounds(), (Rect{15, 40, 20, 30}));
}

TEST_F(Physics2DTest, LeavingATriggerZoneTellsBothSidesOnce) {
    // Spans 400 to 600 in height. The balloon is 100 high, so at 420 it reaches from 370 to 470
    // and overlaps.
    Body("Zone", {0, 500}, {1000, 200}, true);
    GameObject* balloon = Body("Balloon", {0, 300}, {100, 100}, false);
    Body("Far", {0, -300}, {100, 100}, false);  // never inside: never an exit
    Settle();
    balloon->transform()->SetPosition({0, 420});  // inside the zone
    Settle();
    EXPECT_TRUE(g_exits.empty());
    // Reaches from 510 to 610, past the zone's top edge. Partly outside is not an exit.
    balloon->transform()->SetPosition({0, 560});  // still inside, moving through
    Settle();
    EXPECT_TRUE(g_exits.empty());
    balloon->transform()->SetPosition({0, 700});  // out at the top
    Settle();
    EXPECT_EQ(g_exits, (Exits{"Zone lost Balloon", "Balloon lost Zone"}));
    Settle();
    EXPECT_EQ(g_exits.size(), 2u) << "once";

    // In and out again: once more.
    balloon->transform()->SetPosition({0, 500});
    Settle();
    balloon->transform()->SetPosition({0, 0});
    Settle();
    // Two notes from the first exit and two from this one.
    EXPECT_EQ(g_exits.size(), 4u);
}

TEST_F(Physics2DTest, SwitchingAColliderOffInsideTheZoneIsAnExitDestroyingItIsNot) {
    struct Case {
        const char* what;
        std::function<void(GameObject&)> act;
        bool exits;
    };
    std::vector<Case> cases{
        {"collider disabled", [](GameObject& o) { o.GetComponent<BoxCollider2D>()->SetEnabled(false); }, true},
        {"object deactivated", [](GameObject& o) { o.SetActive(false); }, true},
        {"turned into a trigger too", [](GameObject& o) { o.GetComponent<BoxCollider2D>()->isTrigger = true; }, false},
        {"destroyed", [](GameObject& o) { GameObject::Destroy(&o); }, false},
    };
    // One zone serves all the cases, so each case must clear away its own body.
    GameObject* zone = Body("Zone", {0, 0}, {400, 400}, true);
    for (auto& c : cases) {
        g_exits.clear();
        // A handle, not a pointer: in the "destroyed" case the object is gone after Settle.
        Handle<GameObject> inside = Body("Inside", {0, 0}, {50, 50}, false);
        Settle();
        c.act(*inside);
        Settle();
        EXPECT_EQ(g_exits.size(), c.exits ? 2u : 0u) << c.what;
        // A body still active would overlap the zone in the next case. The handle is tested first,
        // since it is empty after the "destroyed" case.
        if (inside && inside->activeSelf() && !inside->pendingDestroy()) GameObject::Destroy(inside.Get());
        world.Step();
    }

    // The zone itself switched off lets go of what it held.
    g_exits.clear();
    // Settled inside first, so that the zone holds it when it is switched off.
    Body("Held", {0, 0}, {50, 50}, false);
    Settle();
    zone->GetComponent<BoxCollider2D>()->SetEnabled(false);
    Settle();
    EXPECT_EQ(g_exits, (Exits{"Zone lost Held", "Held lost Zone"}));
}

TEST_F(Physics2DTest, AnExitHandlerMayDestroyTheColliderThatLeft) {
    struct Destroys : Component {
        void OnTriggerExit2D(Collider2D& other) override { GameObject::Destroy(other.gameObject()); }
    };
    GameObject* zone = Body("Zone", {0, 700}, {2600, 300}, true);
    // Added next to the zone's Listener, so the zone both notes the exit and destroys the body
    // that left.
    zone->AddComponent<Destroys>();
    GameObject* a = Body("A", {0, 600}, {100, 100}, false);
    GameObject* b = Body("B", {300, 600}, {100, 100}, false);
    Handle<GameObject> ha = a, hb = b;
    Settle();
    // Both bodies leave in the same step, so destroying the first must not lose the second one's
    // messages.
    a->transform()->SetPosition({0, 1000});
    b->transform()->SetPosition({300, 1000});
    Settle();
    EXPECT_FALSE(ha);
    EXPECT_FALSE(hb);
    // "A lost Zone" comes after the zone's handler asked for A's destruction, so a body marked for
    // it still hears its own exit.
    EXPECT_EQ(g_exits, (Exits{"Zone lost A", "A lost Zone", "Zone lost B", "B lost Zone"}));
    Settle();
    EXPECT_EQ(g_exits.size(), 4u);
}
