// Graphic and Image: hits on the turned rectangle, alpha through canvas groups, native size.
#include <gtest/gtest.h>

#include "engine/core/Transform.h"
#include "engine/io/Resources.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "tests/support/TestWorld.h"

using namespace engine;
using namespace engine::test;

TEST(GraphicTest, HitTestFollowsRotationScaleAndParents) {
    TestWorld world;
    world.RegisterScene(0, "Hits", [](Scene&) {});
    world.Load(0);
    GameObject* parent = GameObject::Create("Parent");
    parent->transform()->localPosition = {100, 0, 0};
    parent->transform()->localRotation = 90;
    GameObject* o = GameObject::Create("Bar", parent);
    o->transform()->SetSize({200, 20});  // turned by the parent: 20 wide, 200 tall in the world
    o->transform()->localScale = {1.5f, 1, 1};
    auto* image = o->AddComponent<Image>();
    struct Case {
        Vector2 at;
        bool hit;
    };
    // The scale stretches the bar along its own x, which the parent's turn lays along world y.
    // Around (100, 0) it therefore reaches 200 * 1.5 / 2 = 150 up and down and 20 / 2 = 10 to each
    // side. (109, -149) is just inside a corner, while (140, 0) would hit only if the turn were
    // ignored.
    for (Case c : {Case{{100, 0}, true}, Case{{100, 140}, true}, Case{{100, 160}, false}, Case{{140, 0}, false},
                   Case{{109, -149}, true}, Case{{112, 0}, false}})
        EXPECT_EQ(image->IsRaycastHit(c.at), c.hit) << c.at.x << "," << c.at.y;
}

TEST(GraphicTest, EffectiveAlphaMultipliesEveryGroupAbove) {
    TestWorld world;
    world.RegisterScene(0, "Alpha", [](Scene&) {});
    world.Load(0);
    GameObject* root = GameObject::Create("Root");
    root->AddComponent<CanvasGroup>()->alpha = 0.5f;
    // Has no group at first, so the walk upwards must pass through it to reach the root's.
    GameObject* mid = GameObject::Create("Mid", root);
    GameObject* leaf = GameObject::Create("Leaf", mid);
    leaf->AddComponent<CanvasGroup>()->alpha = 0.5f;
    auto* image = leaf->AddComponent<Image>();
    image->color.a = 0.8f;
    // 0.8 * 0.5 * 0.5 = 0.2: the image's own alpha times both groups.
    EXPECT_FLOAT_EQ(image->EffectiveAlpha(), 0.2f);
    // Added after the first reading, so the result must follow groups that appear later; a single
    // zero hides everything below it.
    mid->AddComponent<CanvasGroup>()->alpha = 0;
    EXPECT_FLOAT_EQ(image->EffectiveAlpha(), 0);
}

TEST(GraphicTest, NativeSizeIsThePicturesPixelsOfTheShownPicture) {
    TestWorld world;
    world.RegisterScene(0, "Native", [](Scene&) {});
    world.Load(0);
    GameObject* o = GameObject::Create("Picture");
    auto* image = o->AddComponent<Image>();
    image->SetNativeSize();  // no picture: the size stays
    EXPECT_EQ(o->transform()->size(), (Vector2{100, 100}));
    image->sprite = Resources::LoadSprite("Textures/Items/ItemsFruits/apple");
    // Stops the test here if the picture did not load, since the next lines read its size through
    // the handle.
    ASSERT_TRUE(image->sprite);
    image->SetNativeSize();
    EXPECT_EQ(o->transform()->size(), (Vector2{image->sprite->width(), image->sprite->height()}));
    // The override is the picture shown while it is set, so the size follows it and not the apple
    // still held in sprite.
    image->overrideSprite = Resources::LoadSprite("Textures/Backgrounds/Menu/menu");
    image->SetNativeSize();
    EXPECT_EQ(o->transform()->size(), (Vector2{1920, 1080}));
}
