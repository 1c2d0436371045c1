#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "app/GlobalController.h"
#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/SceneManager.h"
#include "engine/device/Device.h"
#include "engine/core/World.h"
#include "engine/core/Transform.h"
#include "engine/io/Resources.h"
#include "game/GameController.h"
#include "game/ItemController.h"
#include "game/StencilController.h"
#include "menu/MainMenuController.h"
#include "sdk/Analytics.h"
#include "tests/support/GameWorld.h"
#include "tests/support/Pointer.h"

using namespace engine;

using test::Played;

TEST(GameControllerTest, TheDealGivesEveryItemItsOwnPictureAndStencilInsideItsArea) {
    for (uint32_t seed : {1u, 2u, 3u, 4u, 5u, 6u, 7u, 8u}) {
        test::GameWorld w(seed);
        w.EnterLevel("Animals");
        GameController& game = w.game();
        std::set<std::string> pictures;
        std::set<const Transform*> stencils;
        for (size_t j = 0; j < game.itemsObjects.size(); ++j) {
            ItemController& item = w.item(static_cast<int>(j));
            auto* image = item.itemImageObject->GetComponent<Image>();
            ASSERT_TRUE(image->sprite) << "seed " << seed;
            pictures.insert(image->sprite->name);
            Transform* stencil = item.stencilTransform.Get();
            ASSERT_NE(stencil, nullptr);
            stencils.insert(stencil);
            EXPECT_EQ(stencil->GetComponent<Image>()->overrideSprite, image->sprite);
            EXPECT_EQ(stencil->size(), Vector2(image->sprite->width(), image->sprite->height()));
            // Inside its area widened by the offset on every side. The areas are of one size and
            // each stencil is placed within its own parent area, whichever area's size the deal used.
            EXPECT_EQ(game.stencilAreasObjects[j]->transform()->size(), stencil->parent()->size());
            Rect area = stencil->parent()->worldRect();
            Rect own = stencil->worldRect();
            EXPECT_GE(own.xMin(), area.xMin() - game.offset - 0.01f);
            EXPECT_LE(own.xMax(), area.xMax() + game.offset + 0.01f);
            EXPECT_GE(own.yMin(), area.yMin() - game.offset - 0.01f);
            EXPECT_LE(own.yMax(), area.yMax() + game.offset + 0.01f);
            // A resting picture fits the item box with its proportions kept.
            Vector2 scale = item.itemImageObject->transform()->lossyScale();
            EXPECT_LE(image->sprite->width() * scale.x, game.itemsWidth + 0.01f);
            EXPECT_LE(image->sprite->height() * scale.y, game.itemsHeight + 0.01f);
        }
        EXPECT_EQ(pictures.size(), game.itemsObjects.size()) << "no picture twice in a level";
        EXPECT_EQ(stencils.size(), game.itemsObjects.size());
        EXPECT_TRUE(game.backgroundImage->overrideSprite);
        EXPECT_EQ(w.world.Count(LogType::Error) + w.world.Count(LogType::Exception), 0);
    }
}

// Across the levels of a pack no picture comes again before every one has been shown: with
// ten pictures and five items two levels show all ten; with eight, the second level shows the
// three not seen and two of the first (a new round begins), the third the three that round has
// not shown; never one twice in a level.
TEST(GameControllerTest, LevelsOfAPackShowEveryPictureBeforeAnyComesAgain) {
    const struct {
        const char* pack;
        size_t pictures;
    } packs[] = {{"Animals", 10}, {"Fruits", 8}};
    for (const auto& pack : packs) {
        SCOPED_TRACE(pack.pack);
        test::GameWorld w(7);
        std::vector<std::set<std::string>> levels;
        for (int level = 0; level < 3; ++level) {
            w.EnterLevel(pack.pack);
            std::set<std::string> dealt;
            for (size_t j = 0; j < w.game().itemsObjects.size(); ++j) dealt.insert(w.item(static_cast<int>(j)).pictureName());
            ASSERT_EQ(dealt.size(), w.game().itemsObjects.size()) << "never twice in a level";
            levels.push_back(dealt);
        }
        const size_t items = levels[0].size();
        std::set<std::string> firstTwo = levels[0];
        firstTwo.insert(levels[1].begin(), levels[1].end());
        EXPECT_EQ(firstTwo.size(), std::min(pack.pictures, 2 * items)) << "the second level shows the unseen first";
        if (pack.pictures == 8) {
            // Round two began in level 2 with the two repeated there; level 3 first deals the
            // three that round has not shown yet.
            std::set<std::string> repeated;
            for (const auto& p : levels[1])
                if (levels[0].count(p)) repeated.insert(p);
            ASSERT_EQ(repeated.size(), 2u);
            for (const auto& p : levels[0]) {
                if (repeated.count(p)) continue;
                EXPECT_TRUE(levels[2].count(p)) << p;
            }
        }
    }
}

TEST(GameControllerTest, LevelStartLabelsTheNextButtonOffersASlotAndReportsTheLevel) {
    test::GameWorld w;
    w.EnterLevel();
    EXPECT_EQ(w.game().nextButtonText->text, GlobalController::current->GetText("NextButtonText"));
    EXPECT_EQ(w.game().nextButtonText->fontSize, GlobalController::current->activeLocalisation.at("NextButtonText").font);
    EXPECT_FALSE(w.game().nextButton->activeSelf());
    EXPECT_EQ(sdk::Analytics::sent(), (std::vector<std::string>{"EnterInGame", "LoadScene:Game"}));
}

namespace {
// A level made by hand: items, stencils and areas in the numbers a test asks for.
void BuildSmallLevel(int items, int stencils, int areas, std::vector<Vector3>* stencilStart) {
    GameObject* canvas = GameObject::Create("Canvas");
    canvas->transform()->SetSize({1920, 1080});
    auto* game = GameObject::Create("GameController")->AddComponent<GameController>();
    for (int i = 0; i < items; ++i) {
        GameObject* item = GameObject::Create("Item" + std::to_string(i), canvas);
        item->transform()->localPosition = {-880.0f + 200.0f * i, -420, 0};  // a tray row, apart
        auto* controller = item->AddComponent<ItemController>();
        GameObject* picture = GameObject::Create("Picture", item);
        picture->AddComponent<Image>();
        controller->itemImageObject = picture;
        game->itemsObjects.push_back(item);
    }
    for (int i = 0; i < stencils; ++i) {
        GameObject* stencil = GameObject::Create("Stencil" + std::to_string(i), canvas);
        stencil->transform()->localPosition = {100.0f * i, 200, 3};
        stencil->transform()->SetSize({50, 50});
        stencil->AddComponent<Image>();
        stencil->AddComponent<StencilController>();
        if (stencilStart) stencilStart->push_back(stencil->transform()->localPosition);
        game->stencilObjects.push_back(stencil);
    }
    for (int i = 0; i < areas; ++i) {
        GameObject* area = GameObject::Create("Area" + std::to_string(i), canvas);
        area->transform()->SetSize({400, 300});
        game->stencilAreasObjects.push_back(area);
    }
}
}  // namespace

TEST(GameControllerTest, ExtraStencilsKeepTheirPictureAndPlace) {
    test::GameWorld w;
    w.Launch();
    MainMenuController::globalPackName = "Fruits";
    std::vector<Vector3> start;
    w.world.RegisterScene(5, "Small", [&](Scene&) { BuildSmallLevel(2, 6, 2, &start); });
    w.world.Load(5);
    w.world.Step();
    int dealt = 0;
    for (size_t i = 0; i < GameController::current->stencilObjects.size(); ++i) {
        GameObject* s = GameController::current->stencilObjects[i].Get();
        if (s->GetComponent<Image>()->overrideSprite) {
            ++dealt;
            EXPECT_EQ(s->transform()->localPosition.z, 3);  // depth kept
        } else {
            EXPECT_EQ(s->transform()->localPosition, start[i]);
        }
    }
    EXPECT_EQ(dealt, 2);
}

TEST(GameControllerTest, ADealShortOfPicturesStencilsOrAreasDealsWhatItCanAndEndsWhenThoseArePlaced) {
    struct Case {
        std::string pack;
        int items, stencils, areas, expectDealt;
    };
    // The vehicles pack holds eight pictures; nine items cannot all be served.
    for (const Case& c : {Case{"Vehicles", 9, 9, 9, 8}, Case{"Animals", 4, 2, 4, 2}, Case{"Animals", 4, 4, 3, 3}}) {
        test::GameWorld w;
        w.Launch();
        MainMenuController::globalPackName = c.pack;
        w.world.RegisterScene(5, "Small", [&](Scene&) { BuildSmallLevel(c.items, c.stencils, c.areas, nullptr); });
        w.world.Load(5);
        w.world.Step();
        GameController& game = *GameController::current;
        std::vector<int> dealt;
        for (int i = 0; i < c.items; ++i) {
            bool has = static_cast<bool>(w.item(i).stencilTransform);
            if (has) dealt.push_back(i);
            // An item left without a picture is not shown (nor offered by the help hand).
            EXPECT_EQ(game.itemsObjects[i]->activeSelf(), has) << c.pack << " item " << i;
        }
        EXPECT_EQ(static_cast<int>(dealt.size()), c.expectDealt) << c.pack << " " << c.items;
        EXPECT_EQ(w.world.Count(LogType::Error, "InitItems"), 1);
        // Only the stencils that got a picture stand: no silhouette waits for an item that never comes.
        int standing = 0;
        for (auto& stencil : game.stencilObjects) standing += stencil->activeSelf();
        EXPECT_EQ(standing, c.expectDealt) << c.pack << " " << c.items;
        for (int i : dealt) {
            EXPECT_FALSE(game.IsGameEnded());
            w.DragItemTo(i, w.stencilOf(i));
        }
        EXPECT_TRUE(game.IsGameEnded()) << c.pack << " " << c.items << ": the dealt items are all placed";
        EXPECT_EQ(game.FindNotUsedItem(), nullptr);
        EXPECT_EQ(w.world.Count(LogType::Exception), 0);
    }
}

// With no picture to deal (the pack's went between the menu and the level) the level goes back
// to the menu, which no longer offers the pack, instead of waiting for ever.
TEST(GameControllerTest, ALevelWithNoPictureToDealGoesBackToTheMenu) {
    test::GameWorld w;
    w.Launch();
    MainMenuController::globalPackName = "NoSuchPack";
    w.world.Load(2);
    w.world.StepSeconds(0.5);
    EXPECT_EQ(SceneManager::GetActiveScene().buildIndex, 1);
    EXPECT_EQ(w.world.Count(LogType::Error, "back to the menu"), 1);
}

TEST(GameControllerTest, TheLevelEndsOnTheLastPlacementExactlyOnce) {
    test::GameWorld w;
    w.EnterLevel();
    const int n = static_cast<int>(w.game().itemsObjects.size());
    for (int i = 0; i < n; ++i) {
        EXPECT_FALSE(w.game().IsGameEnded());
        w.DragItemTo(i, w.stencilOf(i));
        EXPECT_TRUE(w.item(i).InFunMode()) << "item " << i;
    }
    EXPECT_TRUE(w.game().IsGameEnded());
    EXPECT_EQ(w.game().insertedItemsCount(), n);
    EXPECT_EQ(Played("win001_Mixdown"), 1);
    w.world.StepSeconds(1);
    w.TapAt(w.item(0).transform()->position());  // a tap on a placed item does not end anything again
    EXPECT_EQ(Played("win001_Mixdown"), 1);
}

TEST(GameControllerTest, ALevelIsDealtPlayedAndEndedWithoutTextsOrWithAKeyMissing) {
    // The game's own pictures and sounds, with language files of the case's choosing.
    struct Case {
        const char* what;
        const char* english;  // null: no language file at all
    };
    for (Case c : {Case{"no language file", nullptr},
                   Case{"no next-button text", R"({"list":[{"Variable":"needExit","Value":"Leave?","Font":50}]})"}}) {
        test::GameWorld w;
        const std::filesystem::path root = w.world.dataDir() / "assets";
        std::filesystem::create_directories(root / "Localisation");
        for (const char* folder : {"Textures", "Audio", "Data", "Ads.json"})
            std::filesystem::copy(test::SourceAssets() / folder, root / folder, std::filesystem::copy_options::recursive);
        if (c.english) std::ofstream(root / "Localisation" / "English.json") << c.english;
        Resources::Clear();
        Resources::SetRoot(root);
        Device::SetLanguageOverride("en");
        w.EnterLevel();
        const int n = static_cast<int>(w.game().itemsObjects.size());
        for (int i = 0; i < n; ++i) w.DragItemTo(i, w.stencilOf(i));
        EXPECT_TRUE(w.game().IsGameEnded()) << c.what;
        EXPECT_EQ(w.world.Count(LogType::Exception), 0) << c.what;
        EXPECT_EQ(w.world.Count(LogType::Error), 1) << c.what;
    }
}

TEST(GameControllerTest, WrongDropShakesTheFirstLiveStencilStrictlyNearerThanTheDistance) {
    test::GameWorld w;
    w.EnterLevel();
    GameController& game = w.game();
    // Item 0 dropped on item 1's stencil: it returns, that stencil shakes, the wrong sound plays.
    Vector3 rest = w.item(0).transform()->position();
    Transform* other = w.item(1).stencilTransform.Get();
    w.DragItemTo(0, other->position());
    EXPECT_FALSE(w.item(0).InFunMode());
    w.world.StepSeconds(w.item(0).returnTime);  // its glide home
    EXPECT_EQ(w.item(0).transform()->position(), rest);
    EXPECT_EQ(other->GetComponent<Animator>()->currentStateName(), "Shake");
    EXPECT_EQ(Played("carWheel01"), 1);

    // Exactly at the distance is not near enough; the first of two near stencils wins.
    w.world.StepSeconds(1);
    Transform* a = game.stencilObjects[0]->transform();
    Transform* b = game.stencilObjects[1]->transform();
    a->SetPosition({300, 0, 0});
    b->SetPosition({350, 0, 0});
    game.CheckWrongStencilEnter({400, 0, 0}, 100);  // a at exactly 100: only b is nearer
    w.world.Step();
    EXPECT_NE(a->GetComponent<Animator>()->currentStateName(), "Shake");
    EXPECT_EQ(b->GetComponent<Animator>()->currentStateName(), "Shake");
    w.world.StepSeconds(1);
    game.CheckWrongStencilEnter({275, 0, 0}, 100);  // both near: the first in the list
    w.world.Step();
    EXPECT_EQ(a->GetComponent<Animator>()->currentStateName(), "Shake");

    // A retired stencil never shakes again.
    w.world.StepSeconds(1);
    int wrongBefore = Played("carWheel01");
    int owner = -1;
    for (int i = 0; i < 5; ++i)
        if (w.item(i).stencilTransform.Get() == a) owner = i;
    ASSERT_GE(owner, 0);
    Vector3 retired = a->position();
    w.DragItemTo(owner, retired);
    w.world.Step();
    EXPECT_FALSE(game.stencilObjects[0]);
    game.CheckWrongStencilEnter(retired, 1);
    EXPECT_EQ(Played("carWheel01"), wrongBefore);
}

namespace {
int SoundingOneShots() {
    int n = 0;
    for (Component* c : World::Get().components())
        if (auto* source = dynamic_cast<AudioSource*>(c)) n += source->activeOneShots();
    return n;
}
}  // namespace

TEST(GameControllerTest, RestartAndHomeActOnceAndCancelThePendingRestart) {
    for (int which : {2, 1}) {
        test::GameWorld w;
        w.EnterLevel();
        GameController& game = w.game();
        game.EndGame();
        EXPECT_TRUE(game.nextButton->activeSelf());
        if (which == 2) game.Restart(); else game.GoHome();
        game.Restart();
        game.GoHome();
        EXPECT_EQ(SceneManager::PendingLoad(), which);
        EXPECT_EQ(Played("pickItem003"), 1);
        w.world.Step();
        EXPECT_EQ(SceneManager::GetActiveScene().buildIndex, which);
        EXPECT_EQ(SoundingOneShots(), 1) << "the click sounds on after the level has gone";
        // The cancelled automatic restart never loads anything later.
        w.world.StepSeconds(7);
        EXPECT_EQ(SceneManager::GetActiveScene().buildIndex, which);
    }
}

TEST(GameControllerTest, AfterTheCelebrationTheNextLevelOfTheSamePackComes) {
    test::GameWorld w;
    w.EnterLevel("Fruits");
    Handle<GameController> first = GameController::current;
    first->EndGame();
    w.world.StepSeconds(5.9);
    EXPECT_TRUE(first);
    w.world.StepSeconds(0.2);
    EXPECT_FALSE(first);
    ASSERT_TRUE(GameController::current);
    EXPECT_NE(w.item(0).itemImageObject->GetComponent<Image>()->sprite->name.find("ItemsFruits"), std::string::npos);
}

// The next button comes where the tray was: it never covers a stencil area (widened by the deal's
// offset), so never a placed picture, whatever the deal.
TEST(GameControllerTest, TheNextButtonCoversNoPartOfThePlayArea) {
    test::GameWorld w;
    w.EnterLevel();
    GameController& game = w.game();
    game.EndGame();
    ASSERT_TRUE(game.nextButton->activeSelf());
    const Rect next = game.nextButton->transform()->worldRect();
    for (auto& area : game.stencilAreasObjects) {
        Rect r = area->transform()->worldRect();
        r = {r.x - game.offset, r.y - game.offset, r.width + 2 * game.offset, r.height + 2 * game.offset};
        const bool overlaps = next.xMin() < r.xMax() && r.xMin() < next.xMax() && next.yMin() < r.yMax() && r.yMin() < next.yMax();
        EXPECT_FALSE(overlaps) << area->name();
    }
}

TEST(GameControllerTest, FindNotUsedItemPrefersTheDraggedItemToEveryRestingOne) {
    test::GameWorld w;
    w.EnterLevel();
    ASSERT_GE(w.game().itemsObjects.size(), 3u);
    EXPECT_EQ(w.game().FindNotUsedItem(), &w.item(0));  // nothing held: the first unplaced
    // Held, the third item comes before the two unplaced ones ahead of it.
    ItemController& third = w.item(2);
    test::Press(w.world, third.transform()->position().xy(), 3);
    ASSERT_TRUE(third.IsDraging());
    EXPECT_EQ(w.game().FindNotUsedItem(), &third);
    test::Release(w.world, third.transform()->position().xy(), 3);
    w.world.StepSeconds(1);  // back home
    // The first placed: the next unplaced one in order.
    w.DragItemTo(0, w.stencilOf(0));
    EXPECT_EQ(w.game().FindNotUsedItem(), &w.item(1));
}
