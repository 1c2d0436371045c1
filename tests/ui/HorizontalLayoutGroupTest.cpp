// HorizontalLayoutGroup: a row of active children with padding and spacing, the width fitted.
#include <gtest/gtest.h>

#include "engine/core/Transform.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "tests/support/TestWorld.h"

using namespace engine;
using namespace engine::test;

TEST(HorizontalLayoutGroupTest, PlacesActiveChildrenAndFitsItsWidthAgainWhenTheyChange) {
    TestWorld world;
    Handle<GameObject> content;
    world.RegisterScene(0, "Row", [&](Scene&) {
        GameObject* row = GameObject::Create("Content");
        // With the pivot on the left edge, fitting the width leaves that edge at x = -500, which
        // the expected positions below rely on.
        row->transform()->pivot = {0, 0.5f};
        row->transform()->localPosition = {-500, 20, 0};
        // Far from the fitted 262, so the width check passes only if the layout has set it.
        row->transform()->SetSize({10, 200});
        auto* layout = row->AddComponent<HorizontalLayoutGroup>();
        layout->spacing = 10;
        layout->paddingLeft = 5;
        layout->paddingRight = 7;
        for (float w : {100.0f, 50.0f, 80.0f}) {
            GameObject* c = GameObject::Create("Cell", row);
            c->transform()->SetSize({w, 60});
        }
        content = row;
    });
    world.Load(0);
    world.Step();
    // The index counts hidden children too: 2 stays the 80-wide cell throughout.
    auto left = [&](int i) { return content->transform()->GetChild(i)->worldRect().xMin(); };
    EXPECT_FLOAT_EQ(content->transform()->size().x, 5 + 100 + 10 + 50 + 10 + 80 + 7);
    // -500 + 5 = -495, then each cell adds its width and the spacing: -495 + 110 = -385 and -385 +
    // 60 = -325.
    EXPECT_FLOAT_EQ(left(0), -495);
    EXPECT_FLOAT_EQ(left(1), -385);
    EXPECT_FLOAT_EQ(left(2), -325);
    EXPECT_FLOAT_EQ(content->transform()->GetChild(2)->worldRect().center().y, 20);

    // A pressed child (scaled) does not move its neighbours; a hidden one gives its place up.
    content->transform()->GetChild(0)->localScale = {0.9f, 0.9f, 1};
    world.Step();
    // The scaled child still counts as 100 wide, not 90.
    EXPECT_FLOAT_EQ(left(1), -385);
    content->transform()->GetChild(1)->gameObject()->SetActive(false);
    world.Step();
    // The last cell takes the hidden one's place, and a gap goes with it: 262 - 50 - 10 = 202.
    EXPECT_FLOAT_EQ(left(2), -385);
    EXPECT_FLOAT_EQ(content->transform()->size().x, 5 + 100 + 10 + 80 + 7);
}
