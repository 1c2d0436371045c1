// The game's own scenes drawn by the headless software screen, as --headless --screenshot draws
// them: no bars on a screen of other proportions, solid silhouettes.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/backend/headless/SoftwareTarget.h"
#include "engine/core/Camera.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/ui/Image.h"
#include "game/GameController.h"
#include "tests/support/GameWorld.h"

using namespace engine;

namespace {
constexpr uint32_t kBarColour = 0x000000;  // what the bars beside the canvas used to show

struct Shot {
    test::GameWorld w;
    SoftwareTarget target;
    Shot(int width, int height) {
        EXPECT_TRUE(target.Open(width, height));
        target.presenter()->Install();
    }
};

// The live object of that name.
GameObject* Named(const std::string& name) {
    for (auto* c : World::Get().components())
        if (c->gameObject()->name() == name) return c->gameObject();
    return nullptr;
}

// The screen rectangle of an object's world rectangle.
SDL_Rect OnScreen(const Transform& t) {
    const Rect r = t.worldRect();
    const Vector3 tl = Camera::main().WorldToScreenPoint({r.xMin(), r.yMax(), 0});
    const Vector3 br = Camera::main().WorldToScreenPoint({r.xMax(), r.yMin(), 0});
    return {static_cast<int>(std::lround(tl.x)), static_cast<int>(std::lround(tl.y)),
            static_cast<int>(std::lround(br.x - tl.x)), static_cast<int>(std::lround(br.y - tl.y))};
}
}  // namespace

// On a screen that is not 16:9 the background reaches every edge: nothing beyond the canvas is
// left to the bars' colour, in the menu (not one pixel of the window) and in a level.
TEST(ScreensTest, NoBarsOnScreensOfOtherProportions) {
    for (auto [width, height] : {std::pair{800, 600}, std::pair{390, 844}}) {
        for (int scene : {1, 2}) {
            Shot s(width, height);
            if (scene == 1) s.w.EnterMenu(); else s.w.EnterLevel("Animals");
            s.w.world.Step(3);
            const Rect canvas = Camera::main().canvasOnScreen();
            int bars = 0, beyond = 0;
            for (int y = 0; y < height; ++y)
                for (int x = 0; x < width; ++x) {
                    const bool outside = y < canvas.y || y >= canvas.yMax() || x < canvas.x || x >= canvas.xMax();
                    if (!outside && scene == 2) continue;  // a level's silhouettes are black on purpose
                    beyond += outside;
                    bars += s.target.PixelAt(x, y) == kBarColour;
                }
            EXPECT_GT(beyond, width * 50) << width << "x" << height;
            EXPECT_EQ(bars, 0) << width << "x" << height << " scene " << scene;
        }
    }
}

// The home and restart buttons keep to the window's top-left corner, wherever the canvas is, on
// either canvas (upright, they stand a little lower, clear of the banner's row).
TEST(ScreensTest, HomeAndRestartKeepToTheWindowsCorner) {
    struct Case {
        int width, height;
        float left, top;  // the canvas's distance from its corner, in canvas units
    };
    for (const Case& c : {Case{1280, 720, 40, 10}, Case{2000, 600, 40, 10}, Case{720, 1280, 10, 30}, Case{390, 844, 10, 30},
                          Case{768, 1024, 10, 30}}) {
        const int width = c.width, height = c.height;
        Shot s(width, height);
        s.w.EnterLevel();
        s.w.world.Step();
        const SDL_Rect home = OnScreen(*Named("HomeButton")->transform());
        // As far from the window's corner as the canvas places it from the canvas's corner.
        const float scale = Camera::main().scale();
        EXPECT_NEAR(home.x, std::lround(c.left * scale), 2) << width << "x" << height;
        EXPECT_NEAR(home.y, std::lround(c.top * scale), 2) << width << "x" << height;
        const SDL_Rect restart = OnScreen(*Named("RestartButton")->transform());
        EXPECT_NEAR(restart.y, home.y, 1);
        EXPECT_GT(restart.x, home.x + home.w);
    }
}

// Wherever a stencil's picture is opaque it is one dark colour: the background (clouds, the sun,
// fences) never shows through and never changes its shape.
TEST(ScreensTest, AStencilIsOneSolidDarkShape) {
    Shot s(1280, 720);
    s.w.EnterLevel("Vehicles");
    s.w.world.Step(3);
    int stencils = 0;
    for (auto& stencil : s.w.game().stencilObjects) {
        if (!stencil || !stencil->activeInHierarchy()) continue;
        const SDL_Rect r = OnScreen(*stencil->transform());
        int dark = 0, solid = 0;
        for (int y = std::max(0, r.y); y < std::min(720, r.y + r.h); ++y)
            for (int x = std::max(0, r.x); x < std::min(1280, r.x + r.w); ++x) {
                const uint32_t p = s.target.PixelAt(x, y);
                const int hi = std::max({int(p >> 16 & 0xff), int(p >> 8 & 0xff), int(p & 0xff)});
                if (hi < 110) ++dark;
                if (p == 0x000000) ++solid;
            }
        ASSERT_GT(dark, 500) << stencil->name();
        // Only the anti-aliased rim (long on a bicycle's spokes) may differ from the one colour;
        // a see-through silhouette has no pixel of it at all.
        EXPECT_GT(solid, dark * 3 / 4) << stencil->name();
        ++stencils;
    }
    EXPECT_EQ(stencils, 5);
}
