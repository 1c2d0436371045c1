#include "menu/MenuScrollController.h"

#include <algorithm>
#include <cmath>

#include "app/JsonHelper.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/device/Log.h"
#include "engine/io/Resources.h"
#include "menu/MenuButtonController.h"
#include "sound/MusicSoundController.h"

void MenuScrollController::Start() {
    BuildButtons();
    menuScrollRect = GetComponent<engine::ScrollRect>();
    int n = contentTransform ? contentTransform->childCount() : 0;
    _stepsNumb = n - 1;
    // With fewer than two cells there is no step; the carousel then stays where it is.
    _normalizePosition = n > 1 ? 1.0f / static_cast<float>(n - 1) : 0.0f;
}

void MenuScrollController::BuildButtons() {
    auto asset = engine::Resources::LoadText(gamesButtonsParamsPath);
    if (!asset) {
        engine::Log::Error("MenuScrollController: no pack list at \"" + gamesButtonsParamsPath + "\"");
        return;
    }
    _gameButtonsParams = JsonHelper::getJsonList<MenuButtonParams>(asset->text, gamesButtonsParamsPath);
    std::stable_sort(_gameButtonsParams.begin(), _gameButtonsParams.end(),
                     [](const MenuButtonParams& a, const MenuButtonParams& b) { return a.PackNumber < b.PackNumber; });
    for (const auto& params : _gameButtonsParams) {
        engine::GameObject* button = engine::Instantiate(menuButtonPrefab, contentTransform.Get());
        if (!button) return;
        button->transform()->localScale = menuButtonPrefab->localScale;
        auto picture = engine::Resources::LoadSprite(menuButtonsImagesPath + "/" + params.PackName);
        if (auto* controller = button->GetComponent<MenuButtonController>())
            controller->SetMenuButtonControllerParams(params.PackNumber, params.PackName, picture);
    }
}

void MenuScrollController::Scroll(int offset) {
    if (!menuScrollRect || _normalizePosition <= 0) {
        MusicSoundController::current->PlayPickSound();
        return;
    }
    float p = menuScrollRect->horizontalNormalizedPosition() / _normalizePosition;
    // Round half to even, as the nearest cell of an exact half is the even one.
    float c = std::nearbyint(p);
    int t = std::clamp(static_cast<int>(c) + offset, 0, _stepsNumb);
    menuScrollRect->SetHorizontalNormalizedPosition(_normalizePosition * static_cast<float>(t));
    MusicSoundController::current->PlayPickSound();
}

void MenuScrollController::ScrollByCell(int direction) {
    if (!menuScrollRect) return;
    menuScrollRect->SetHorizontalNormalizedPosition(menuScrollRect->horizontalNormalizedPosition() + direction * 0.5f);
}

void MenuScrollController::CheckScrollEnds() {
    if (!menuScrollRect) return;
    float position = menuScrollRect->horizontalNormalizedPosition();
    if (position <= 0.05f) {
        if (LeftArrowButton) LeftArrowButton->SetActive(false);
    } else if (position >= 0.95f) {
        if (RightArrowButton) RightArrowButton->SetActive(false);
    } else {
        if (LeftArrowButton) LeftArrowButton->SetActive(true);
        if (RightArrowButton) RightArrowButton->SetActive(true);
    }
}
