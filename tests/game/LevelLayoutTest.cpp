// A level laid out on either canvas and turned while it is played: what is placed stays placed,
// what is in the tray stays there, a picture held across the turn goes home.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "app/GlobalController.h"
#include "engine/core/Camera.h"
#include "engine/core/Screen.h"
#include "engine/core/Transform.h"
#include "engine/ui/Image.h"
#include "game/BalloonController.h"
#include "game/BalloonGenerator.h"
#include "game/GameController.h"
#include "game/ItemController.h"
#include "tests/support/GameWorld.h"
#include "tests/support/Pointer.h"

using namespace engine;

namespace {
std::string PictureOf(ItemController& item) {
    auto* image = item.itemImageObject->GetComponent<Image>();
    return image && image->sprite ? image->sprite->name : "";
}

// The area (widened by the deal's offset) that a world point lies in, or -1.
int AreaAt(GameController& game, Vector2 at) {
    for (size_t a = 0; a < game.stencilAreasObjects.size(); ++a) {
        Rect r = game.stencilAreasObjects[a]->transform()->worldRect();
        r = {r.x - game.offset, r.y - game.offset, r.width + 2 * game.offset, r.height + 2 * game.offset};
        if (r.Contains(at)) return static_cast<int>(a);
    }
    return -1;
}

void Turn(test::GameWorld& w, int width, int height) {
    Screen::Set(width, height);
    w.world.Step(2);
}

// Every picture of the tray lies inside the screen, apart from the others, its proportions kept.
void ExpectTrayInOrder(test::GameWorld& w, const char* when) {
    const Rect screen = Camera::main().visibleWorldRect();
    std::vector<Rect> rects;
    for (auto& o : w.game().itemsObjects) {
        auto& item = *o->GetComponent<ItemController>();
        if (item.InFunMode()) continue;
        const Rect r = item.itemImageObject->transform()->worldRect();
        EXPECT_TRUE(screen.Contains({r.xMin(), r.yMin()}) && screen.Contains({r.xMax(), r.yMax()})) << when;
        auto* image = item.itemImageObject->GetComponent<Image>();
        const float aspect = static_cast<float>(image->sprite->width()) / static_cast<float>(image->sprite->height());
        EXPECT_NEAR(r.width / r.height, aspect, 0.02f) << when;
        for (const Rect& other : rects) EXPECT_FALSE(r.Overlaps(other)) << when;
        rects.push_back(r);
    }
}
}  // namespace

TEST(LevelLayoutTest, ATurnKeepsWhatIsPlacedAndWhatIsInTheTray) {
    test::GameWorld w;
    w.EnterLevel();
    GlobalController::current->isItemPressHelpAnimationAlreadyShow = true;
    // Which area each item's stencil stands in: a placed picture must stay on that one.
    std::vector<int> areaOf;
    for (int j = 0; j < 5; ++j) areaOf.push_back(AreaAt(w.game(), w.stencilOf(j).xy()));
    std::vector<std::string> pictures;
    for (int j = 0; j < 5; ++j) pictures.push_back(PictureOf(w.item(j)));
    w.DragItemTo(0, w.stencilOf(0));
    w.DragItemTo(3, w.stencilOf(3));
    w.world.StepSeconds(1);
    ASSERT_TRUE(w.item(0).InFunMode() && w.item(3).InFunMode());

    struct Screen {
        int width, height;
    };
    for (Screen s : {Screen{720, 1280}, Screen{1920, 1080}, Screen{1170, 2532}, Screen{2560, 1080}}) {
        Turn(w, s.width, s.height);
        const std::string at = std::to_string(s.width) + "x" + std::to_string(s.height);
        for (int j = 0; j < 5; ++j) {
            ItemController& item = w.item(j);
            EXPECT_EQ(PictureOf(item), pictures[j]) << at;
            const bool placed = j == 0 || j == 3;
            EXPECT_EQ(item.InFunMode(), placed) << at << " item " << j;
            if (placed) EXPECT_EQ(AreaAt(w.game(), item.transform()->position().xy()), areaOf[j]) << at << " item " << j;
            else EXPECT_EQ(AreaAt(w.game(), item.transform()->position().xy()), -1) << at << " item " << j << " is in the tray";
        }
        // The stencils still waiting stay in their own areas, on the screen.
        for (int j : {1, 2, 4}) EXPECT_EQ(AreaAt(w.game(), w.stencilOf(j).xy()), areaOf[j]) << at;
        ExpectTrayInOrder(w, at.c_str());
    }
    // And the level plays on to its end after the turns.
    for (int j : {1, 2, 4}) w.DragItemTo(j, w.stencilOf(j));
    EXPECT_TRUE(w.game().IsGameEnded());
}

TEST(LevelLayoutTest, APictureHeldAcrossATurnGoesHome) {
    test::GameWorld w;
    w.EnterLevel();
    ItemController& item = w.item(2);
    const Vector3 stencil = w.stencilOf(2);
    test::Press(w.world, item.transform()->position().xy(), 3);
    test::MoveTo(w.world, {0, 0}, 3);
    ASSERT_TRUE(item.IsDraging());

    Turn(w, 720, 1280);
    EXPECT_FALSE(item.IsDraging()) << "the drag ended with the turn";
    const Vector3 home = item.transform()->position();
    EXPECT_EQ(AreaAt(w.game(), home.xy()), -1) << "home is the tray";
    // The finger goes on to the stencil's new place and lets go there: a miss, the picture stays home.
    const Vector3 now = w.stencilOf(2);
    EXPECT_NE(now, stencil);
    test::MoveTo(w.world, {now.x + item.offset, now.y - item.offset}, 3);
    test::Release(w.world, {now.x + item.offset, now.y - item.offset}, 3);
    w.world.StepSeconds(0.5);
    EXPECT_FALSE(item.InFunMode());
    EXPECT_EQ(item.transform()->position(), home);
    const Vector3 scale = item.itemImageObject->transform()->localScale;
    const Vector2 size = item.itemImageObject->transform()->size();
    EXPECT_NEAR(std::max(size.x * scale.x / w.game().itemsWidth, size.y * scale.y / w.game().itemsHeight), 1, 1e-3)
        << "fitted to the upright tray's box";
    // It is taken again as any resting picture.
    w.DragItemTo(2, now);
    EXPECT_TRUE(item.InFunMode());
}

// On a phone held upright (390 x 844 at three pixels a point) the whole level is played by
// drags: every picture placed, then balloons, then the next button; the tray's pictures are
// large enough for a small finger (90 points on their shorter side).
TEST(LevelLayoutTest, ALevelIsPlayedToItsEndUpright) {
    test::GameWorld w;
    Screen::Set(1170, 2532);
    Screen::SetDpi(480);
    w.EnterLevel("Vehicles");
    ASSERT_TRUE(Camera::main().portrait());
    const float pointsPerUnit = Camera::main().scale() / 3;
    for (int j = 0; j < 5; ++j) {
        const Rect r = w.item(j).itemImageObject->transform()->worldRect();
        EXPECT_GE(std::min(r.width, r.height) * pointsPerUnit, 90) << PictureOf(w.item(j));
    }
    ExpectTrayInOrder(w, "upright");
    for (int j = 0; j < 5; ++j) w.DragItemTo(j, w.stencilOf(j));
    for (int j = 0; j < 5; ++j) EXPECT_TRUE(w.item(j).InFunMode()) << j;
    auto balloons = [] {
        int n = 0;
        if (BalloonGenerator* g = BalloonGenerator::current.Get())
            for (int i = 0; i < g->transform()->childCount(); ++i) n += g->transform()->GetChild(i)->GetComponent<BalloonController>() != nullptr;
        return n;
    };
    EXPECT_TRUE(w.world.StepUntil([&] { return balloons() > 0; }, 120));
    EXPECT_TRUE(w.world.StepUntil([&] { return w.game().nextButton->activeSelf(); }, 600));
}

// Every picture of every pack, not only those one deal happens to show, rests in the upright
// tray at least 90 points on its shorter side: a very tall or very wide drawing is fitted to the
// tray's box and could come out smaller than a small finger wants.
TEST(LevelLayoutTest, EveryPictureOfEveryPackIsLargeEnoughInTheUprightTray) {
    std::ifstream in(std::filesystem::path(SM_SOURCE_DIR) / "assets" / "Data" / "Packs.json");
    const nlohmann::json packs = nlohmann::json::parse(in)["list"];
    ASSERT_FALSE(packs.empty());
    for (const auto& pack : packs) {
        const std::string name = pack["PackName"];
        test::GameWorld w;
        Screen::Set(1170, 2532);
        Screen::SetDpi(480);
        std::set<std::string> seen;
        // A pack's levels show every picture before any comes again, so two deals cover ten.
        for (int level = 0; level < 2; ++level) {
            w.EnterLevel(name);
            const float pointsPerUnit = Camera::main().scale() / 3;
            for (int j = 0; j < 5; ++j) {
                const Rect r = w.item(j).itemImageObject->transform()->worldRect();
                seen.insert(PictureOf(w.item(j)));
                EXPECT_GE(std::min(r.width, r.height) * pointsPerUnit, 90) << name << ": " << PictureOf(w.item(j));
            }
        }
        EXPECT_GE(seen.size(), 8u) << name;
    }
}
