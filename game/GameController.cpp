#include "game/GameController.h"

#include <algorithm>
#include <string>
#include <unordered_set>

#include "app/GlobalController.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "engine/device/Log.h"
#include "engine/io/Resources.h"
#include "game/BalloonGenerator.h"
#include "game/HelpHandController.h"
#include "game/ItemController.h"
#include "game/StencilController.h"
#include "menu/MainMenuController.h"
#include "sdk/Analytics.h"
#include "sound/MusicSoundController.h"

void GameController::Start() {
    if (!current) current = this;
    GlobalController::current->SetText(nextButtonText.Get(), "NextButtonText", true);
    SetBackground();
    InitItems();
    GlobalController::current->ShowInterstitial();
    sdk::Analytics::CustomEvent("LoadScene:Game");
}

void GameController::SetBackground() {
    const std::string path = GlobalController::current->backgroundsImagesPath + "/Background" + MainMenuController::globalPackName;
    auto pictures = engine::Resources::LoadAllSprites(path);
    if (pictures.empty()) {
        engine::Log::Error("SetBackground: no background pictures at \"" + path + "\"");
        return;
    }
    int index = engine::Random::Range(0, static_cast<int>(pictures.size()));
    if (backgroundImage) backgroundImage->overrideSprite = pictures[index];
}

void GameController::InitItems() {
    std::vector<int> stencils;
    for (int i = 0; i < static_cast<int>(stencilObjects.size()); ++i) stencils.push_back(i);
    const std::string path = GlobalController::current->ItemsFolder(MainMenuController::globalPackName);
    auto pictures = engine::Resources::LoadAllSprites(path);
    std::vector<int> unused;
    for (int i = 0; i < static_cast<int>(pictures.size()); ++i) unused.push_back(i);

    const int items = static_cast<int>(itemsObjects.size());
    _dealtItemsCount = 0;
    auto& shown = GlobalController::current->shownPictures[MainMenuController::globalPackName];
    std::unordered_set<std::string> dealtHere;
    for (int j = 0; j < items; ++j) {
        // The scene promises enough pictures, stencils and areas; when it does not, deal what
        // can be dealt and say so once rather than reading past the end. The items left over
        // are hidden and not counted, so placing the dealt ones still ends the level.
        // The stencils left without a picture are hidden too, so no silhouette waits for an
        // item that never comes.
        if (unused.empty() || stencils.empty() || j >= static_cast<int>(stencilAreasObjects.size())) {
            for (int rest = j; rest < items; ++rest)
                if (itemsObjects[rest]) itemsObjects[rest]->SetActive(false);
            for (int s : stencils)
                if (stencilObjects[s]) stencilObjects[s]->SetActive(false);
            // Nothing at all to play (the pack's pictures went between the menu and the level):
            // back to the menu, which no longer offers the pack, rather than a level that never ends.
            if (j == 0) {
                engine::Log::Error("InitItems: no picture could be dealt (pictures at \"" + path + "\": " +
                                   std::to_string(pictures.size()) + "); back to the menu");
                engine::SceneManager::LoadScene(1);
                return;
            }
            engine::Log::Error("InitItems: only " + std::to_string(j) + " of " + std::to_string(items) +
                               " items could be dealt (pictures at \"" + path + "\": " + std::to_string(pictures.size()) +
                               ", stencils: " + std::to_string(stencilObjects.size()) +
                               ", areas: " + std::to_string(stencilAreasObjects.size()) + ")");
            return;
        }
        // Drawn among the pictures of the pack not shown yet; once every one has been shown, a
        // new round starts with those of this level (never twice in one level).
        std::vector<int> fresh;
        for (int index : unused)
            if (!shown.count(pictures[index]->name)) fresh.push_back(index);
        if (fresh.empty()) {
            shown = dealtHere;
            fresh = unused;
        }
        int k = engine::Random::Range(0, static_cast<int>(fresh.size()));
        const auto& picture = pictures[fresh[k]];
        shown.insert(picture->name);
        dealtHere.insert(picture->name);
        auto* item = itemsObjects[j] ? itemsObjects[j]->GetComponent<ItemController>() : nullptr;
        if (item) item->SetItemImage(picture);
        int m = engine::Random::Range(0, static_cast<int>(stencils.size()));
        engine::GameObject* stencil = stencilObjects[stencils[m]].Get();
        if (stencil) {
            if (auto* image = stencil->GetComponent<engine::Image>()) {
                image->overrideSprite = picture;
                image->SetNativeSize();
            }
            RandomStencilMove(stencil, stencilAreasObjects[j].Get());
            if (item) item->stencilTransform = stencil->transform();
        }
        unused.erase(std::find(unused.begin(), unused.end(), fresh[k]));
        stencils.erase(stencils.begin() + m);
        ++_dealtItemsCount;
    }
}

void GameController::RandomStencilMove(engine::GameObject* currentStencilObject, engine::GameObject* stencilAreasObject) {
    if (!currentStencilObject || !stencilAreasObject) return;
    engine::Transform* stencil = currentStencilObject->transform();
    engine::Vector2 area = stencilAreasObject->transform()->size();
    engine::Vector2 own = stencil->size();
    float hx = offset + (area.x - own.x) * 0.5f;
    float hy = offset + (area.y - own.y) * 0.5f;
    float x = engine::Random::Range(-hx, hx);
    float y = engine::Random::Range(-hy, hy);
    stencil->localPosition = {x, y, stencil->localPosition.z};
}

void GameController::CheckGameEnd() {
    ++_insertedItemsCount;
    if (_insertedItemsCount == _dealtItemsCount) {
        _isGameEnded = true;
        if (MusicSoundController* sound = MusicSoundController::current.Get()) sound->PlayPraise();
        if (HelpHandController::current) HelpHandController::current->DeactivateDragAndDropHelpHend();
        if (BalloonGenerator::current) BalloonGenerator::current->StartBalloonsGeneration();
    }
}

void GameController::EndGame() {
    if (nextButton) nextButton->SetActive(true);
    waitNewLvl = StartRoutine(RestartWithDelay());
}

engine::Routine GameController::RestartWithDelay() {
    co_await engine::WaitForSeconds(restartDelay);
    engine::SceneManager::LoadScene(2);
}

void GameController::Leave(int sceneIndex) {
    if (blockBtns) return;
    if (waitNewLvl) StopRoutine(waitNewLvl);
    blockBtns = true;
    engine::SceneManager::LoadScene(sceneIndex);
    // The level's own source goes with the level at the end of this frame.
    if (MusicSoundController::current) MusicSoundController::current->PlayPickSoundOverSceneChange();
}

void GameController::Restart() { Leave(2); }
void GameController::GoHome() { Leave(1); }

void GameController::CheckWrongStencilEnter(engine::Vector3 checkingObjectPosition, float insertDistance) {
    for (auto& entry : stencilObjects) {
        engine::GameObject* stencil = entry.Get();
        // A retired stencil is gone, or going at the end of this frame: it never shakes again;
        // nor does one hidden for want of a picture.
        if (!stencil || stencil->pendingDestroy() || !stencil->activeInHierarchy()) continue;
        engine::Vector2 p = stencil->transform()->position().xy();
        if (engine::Vector2::Distance(p, checkingObjectPosition.xy()) < insertDistance) {
            if (auto* controller = stencil->GetComponent<StencilController>()) controller->OnWrongStencilEnterAnimation();
            if (MusicSoundController* sound = MusicSoundController::current.Get()) sound->PlayWrongSound();
            return;
        }
    }
}

ItemController* GameController::FindNotUsedItem() const {
    for (auto& entry : itemsObjects)
        if (auto* item = entry ? entry->GetComponent<ItemController>() : nullptr; item && item->IsDraging()) return item;
    for (auto& entry : itemsObjects)
        if (auto* item = entry && entry->activeSelf() ? entry->GetComponent<ItemController>() : nullptr; item && !item->InFunMode())
            return item;
    return nullptr;
}
