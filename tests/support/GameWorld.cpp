/*
 * Clears the game's class-wide state, registers its scenes, and then turns requests by item index
 * into scene loads and pointer gestures. EnterLevel and EnterMenu both pass through Launch, which
 * loads scene 0 only while there is no application controller. The item helpers go through the
 * current GameController, so they need a level to have been entered.
 */
#include "tests/support/GameWorld.h"

#include "ads/AdsController.h"
#include "promotion/MoreGamesController.h"
#include "app/GlobalController.h"
#include "diagnostics/TestWindow.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "game/GameController.h"
#include "game/ItemController.h"
#include "menu/CalculatorController.h"
#include "menu/MainMenuController.h"
#include "scenes/GameScene.h"
#include "scenes/Wiring.h"
#include "sdk/AdNetwork.h"
#include "sdk/Analytics.h"
#include "tests/support/Pointer.h"

namespace engine::test {

GameWorld::GameWorld(uint32_t seed) : world(seed) {
    sdk::Analytics::ResetForTests();
    Ads::AdsController::ResetForTests();
    sdk::AdNetwork::ResetForTests();
    TestWindow::ResetForTests();
    // The history outlives a single world, so clearing it here makes counts such as Played start
    // from zero.
    AudioSystem::history().clear();
    MainMenuController::globalPackName.clear();
    scenes::SetStartOptions({});
    scenes::RegisterScenes();
    scenes::ConnectFolders();
    MoreGames::MoreGamesController::ResetForTests();
}

GameWorld::~GameWorld() = default;

// The old value is saved before it is overwritten, so nested settings unwind correctly in reverse
// order.
GateSetting::GateSetting(bool on) : was(CalculatorController::gateAllLinks) { CalculatorController::gateAllLinks = on; }
GateSetting::~GateSetting() { CalculatorController::gateAllLinks = was; }

void GameWorld::Launch() {
    if (GlobalController::current) return;
    world.Load(0);
}

void GameWorld::EnterLevel(const std::string& pack) {
    Launch();
    // Set before the load, because the level is built for the pack named here.
    MainMenuController::globalPackName = pack;
    world.Load(2);
    world.Step();
}

void GameWorld::EnterMenu() {
    Launch();
    world.Load(1);
    world.Step();
}

GameController& GameWorld::game() const { return *GameController::current; }

ItemController& GameWorld::item(int index) const {
    return *game().itemsObjects.at(index)->GetComponent<ItemController>();
}

Vector3 GameWorld::stencilOf(int index) const { return item(index).stencilTransform->position(); }

void GameWorld::DragItemTo(int index, Vector3 to) {
    ItemController& it = item(index);
    Vector2 from = it.transform()->position().xy();
    // The item is held away from the pointer by its offset, right and down. For a target of (2, 1)
    // and an offset of 0.5 the pointer goes to (2.5, 0.5).
    Vector2 pointer{to.x + it.offset, to.y - it.offset};
    Drag(world, from, pointer, 8, 3);
}

void GameWorld::TapAt(Vector3 at) { Tap(world, at.xy(), 4); }

int Played(const std::string& clip) {
    int n = 0;
    // Matches any part of the path, so a bare clip name works without its folder.
    for (auto& p : AudioSystem::history())
        if (p.clip.find(clip) != std::string::npos) ++n;
    return n;
}

}  // namespace engine::test
