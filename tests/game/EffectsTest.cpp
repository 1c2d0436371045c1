// The short-lived effects of a level: the sparkle a filled stencil leaves, objects that remove
// themselves after a time of game time, and the zone that removes whatever leaves it.
#include <gtest/gtest.h>

#include "app/GlobalController.h"
#include "engine/core/Camera.h"
#include "engine/core/Screen.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics2d/Collider2D.h"
#include "engine/time/Time.h"
#include "game/DestroyArea.h"
#include "game/ItemController.h"
#include "game/SelfDestruction.h"
#include "game/StencilController.h"
#include "tests/support/GameWorld.h"

using namespace engine;

TEST(EffectsTest, AFilledStencilLeavesASparkleCopyInItsPlaceOneUnitNearer) {
    test::GameWorld w;
    w.EnterLevel();
    Handle<Transform> stencil = w.item(0).stencilTransform;
    ASSERT_TRUE(stencil);
    Transform* parent = stencil->parent();
    // A template of its own scale, and a stencil off the zero depth, so both copies show.
    stencil->GetComponent<StencilController>()->starsPrefab =
        MakePrefab("Sparkle", [](GameObject&) {}, {0.75f, 0.5f, 1});
    stencil->localPosition = {stencil->localPosition.x, stencil->localPosition.y, 3};
    const Vector3 at = stencil->localPosition;
    const int siblings = parent->childCount();

    w.DragItemTo(0, w.stencilOf(0));
    w.world.Step();
    EXPECT_FALSE(stencil);  // the stencil is gone
    int sparkles = 0;
    for (int i = 0; i < parent->childCount(); ++i) {
        Transform* child = parent->GetChild(i);
        if (child->gameObject()->name().rfind("Sparkle", 0) != 0) continue;
        ++sparkles;
        EXPECT_EQ(child->gameObject()->name(), "Sparkle");  // no mark of being a copy
        EXPECT_EQ(child->localScale, Vector3(0.75f, 0.5f, 1));
        EXPECT_EQ(child->localPosition, Vector3(at.x, at.y, at.z - 1));
    }
    EXPECT_EQ(sparkles, 1);
    EXPECT_EQ(parent->childCount(), siblings);  // one stencil out, one sparkle in
}

TEST(EffectsTest, SelfDestructionCountsGameTimeOnly) {
    test::TestWorld world;
    GameObject* o = GameObject::Create("Burst");
    o->AddComponent<SelfDestruction>()->selfDestructionDelay = 1.0f;
    Handle<GameObject> burst = o;
    world.StepSeconds(0.5);
    Time::SetTimeScale(0);  // paused: the half second left does not run down
    world.StepSeconds(3);
    EXPECT_TRUE(burst);
    Time::SetTimeScale(1);
    world.StepSeconds(0.45);
    EXPECT_TRUE(burst);
    world.StepSeconds(0.1);
    EXPECT_FALSE(burst);
}

TEST(EffectsTest, WhateverLeavesTheDestroyAreaIsRemovedAndWhatStaysIsKept) {
    test::TestWorld world;
    auto body = [](const std::string& name, Vector2 at, bool trigger) {
        GameObject* o = GameObject::Create(name);
        o->transform()->SetSize({100, 100});
        o->transform()->SetPosition({at.x, at.y, 0});
        o->AddComponent<BoxCollider2D>()->isTrigger = trigger;
        return o;
    };
    GameObject* zone = body("DestroyArea", {0, 0}, true);
    zone->transform()->SetSize({1000, 1000});
    zone->AddComponent<DestroyArea>();
    Handle<GameObject> balloon = body("Balloon", {0, 0}, false);
    Handle<GameObject> other = body("AnythingElse", {100, 100}, false);
    GameObject::Create("Child")->transform()->SetParent(other->transform());
    Handle<GameObject> stays = body("Stays", {-100, 0}, false);
    Handle<GameObject> outside = body("NeverInside", {3000, 0}, false);
    world.Step(3);
    ASSERT_TRUE(balloon && other && stays && outside);

    balloon->transform()->SetPosition({0, 2000, 0});
    other->transform()->SetPosition({-2000, 0, 0});
    outside->transform()->SetPosition({3000, 100, 0});
    world.Step(3);
    EXPECT_FALSE(balloon);
    EXPECT_FALSE(other);
    EXPECT_TRUE(stays);
    EXPECT_TRUE(outside);
}

// A sparkle left near the screen's top edge (here the highest a deal can put a stencil, on
// either canvas) flies smaller, so no piece of it leaves the screen over the buttons there.
TEST(EffectsTest, ASparkleNearTheTopStaysOnTheScreen) {
    for (auto [width, height] : {std::pair{1920, 1080}, std::pair{1080, 1920}}) {
        test::GameWorld w;
        engine::Screen::Set(width, height);
        w.EnterLevel();
        GlobalController::current->isItemPressHelpAnimationAlreadyShow = true;
        ItemController& item = w.item(0);
        engine::Transform* stencil = item.stencilTransform.Get();
        const engine::Rect screen = engine::Camera::main().visibleWorldRect();
        stencil->SetPosition({stencil->position().x, screen.yMax() - 130, 0});
        w.DragItemTo(0, stencil->position());
        ASSERT_TRUE(item.InFunMode());
        float highest = -1e9f;
        for (int frame = 0; frame < 60; ++frame) {
            w.world.Step();
            for (auto* c : engine::World::Get().components())
                if (c->gameObject()->name().rfind("Piece", 0) == 0 && c->gameObject()->activeInHierarchy())
                    highest = std::max(highest, c->transform()->worldRect().yMax());
        }
        EXPECT_GT(highest, screen.yMax() - 200) << "pieces flew";
        EXPECT_LE(highest, screen.yMax()) << width << "x" << height;
    }
}
