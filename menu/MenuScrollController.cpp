#include "menu/MenuScrollController.h"

#include <algorithm>
#include <cmath>

#include "app/GlobalController.h"
#include "app/JsonHelper.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/device/Log.h"
#include "engine/io/JsonUtility.h"
#include "engine/io/Resources.h"
#include "engine/time/Time.h"
#include "menu/MenuButtonController.h"
#include "sound/MusicSoundController.h"

void MenuScrollController::Start() {
    BuildButtons();
    if (_gameButtonsParams.empty()) ShowNoPacks();
    menuScrollRect = GetComponent<engine::ScrollRect>();
    int n = contentTransform ? contentTransform->childCount() : 0;
    _stepsNumb = n - 1;
    // With fewer than two cells there is no step; the carousel then stays where it is.
    _normalizePosition = n > 1 ? 1.0f / static_cast<float>(n - 1) : 0.0f;
    if (menuScrollRect) {
        engine::Handle<MenuScrollController> self = this;
        menuScrollRect->onBeginDrag.AddListener([self] { if (self) self->StopGlide(); });
        menuScrollRect->onEndDrag.AddListener([self] { if (self) self->SettleOnNearestCell(); });
    }
}

void MenuScrollController::BuildButtons() {
    auto asset = engine::Resources::LoadText(gamesButtonsParamsPath, engine::LocalFile::kMaxPackListBytes);
    if (!asset) {
        engine::Log::Error("MenuScrollController: no pack list at \"" + gamesButtonsParamsPath + "\"");
        return;
    }
    // A list that does not read is reported by the JSON reader; one that reads but names no pack
    // is said here: either way the menu has no pack to offer.
    auto wrapper = engine::JsonUtility::FromJson<JsonHelper::Wrapper<MenuButtonParams>>(asset->text, gamesButtonsParamsPath);
    if (!wrapper) return;
    if (wrapper->list.empty()) engine::Log::Error("MenuScrollController: the pack list at \"" + gamesButtonsParamsPath + "\" names no pack");
    // Only packs that have a picture to deal: a level without one could never end.
    for (auto& params : wrapper->list) {
        const GlobalController* global = GlobalController::current.Get();
        if (global && engine::Resources::LoadAllSprites(global->ItemsFolder(params.PackName)).empty()) {
            engine::Log::Error("MenuScrollController: the pack \"" + params.PackName + "\" has no picture that loads in \"" +
                               global->ItemsFolder(params.PackName) + "\" and is not offered");
            continue;
        }
        _gameButtonsParams.push_back(std::move(params));
    }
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

void MenuScrollController::ShowNoPacks() {
    if (LeftArrowButton) LeftArrowButton->SetActive(false);
    if (RightArrowButton) RightArrowButton->SetActive(false);
    engine::Text* text = noPacksText.Get();
    if (!text) return;
    text->gameObject()->SetActive(true);
    // In English when the language file lacks the words too.
    const GlobalController* global = GlobalController::current.Get();
    const std::string& said = global ? global->GetText("NoPacksText") : std::string();
    text->text = said.empty() ? "No pictures to play with were found. Please reinstall the game." : said;
}

void MenuScrollController::Scroll(int offset) {
    if (!menuScrollRect || _normalizePosition <= 0) {
        MusicSoundController::current->PlayPickSound();
        return;
    }
    // A step taken while the last one still glides counts from where that one goes, so two quick
    // taps go two cells.
    float p = targetPosition() / _normalizePosition;
    // Round half to even, as the nearest cell of an exact half is the even one.
    float c = std::nearbyint(p);
    int t = std::clamp(static_cast<int>(c) + offset, 0, _stepsNumb);
    GlideTo(_normalizePosition * static_cast<float>(t));
    MusicSoundController::current->PlayPickSound();
}

float MenuScrollController::targetPosition() const {
    if (_gliding) return _glideTarget;
    return menuScrollRect ? menuScrollRect->horizontalNormalizedPosition() : 0.0f;
}

void MenuScrollController::GlideTo(float position) {
    StopGlide();
    if (glideTime <= 0 || !isActiveAndEnabled()) {
        menuScrollRect->SetHorizontalNormalizedPosition(position);
        return;
    }
    _gliding = true;
    _glideTarget = position;
    _glide = StartRoutine(Glide(menuScrollRect->horizontalNormalizedPosition(), position));
}

void MenuScrollController::StopGlide() {
    if (!_gliding) return;
    _gliding = false;
    if (_glide) StopRoutine(_glide);
}

engine::Routine MenuScrollController::Glide(float from, float to) {
    float elapsed = 0;
    while (elapsed < glideTime) {
        co_await engine::NextFrame();
        elapsed += engine::Time::unscaledDeltaTime();
        if (!menuScrollRect) co_return;
        const float t = std::min(1.0f, elapsed / glideTime);
        const float k = 1 - (1 - t) * (1 - t) * (1 - t);  // eases out
        // The last frame sets the cell's own value, not an interpolated one.
        menuScrollRect->SetHorizontalNormalizedPosition(t >= 1 ? to : from + (to - from) * k);
    }
    _gliding = false;
}

void MenuScrollController::SettleOnNearestCell() {
    if (!menuScrollRect || _normalizePosition <= 0) return;
    const float rest = menuScrollRect->RestingNormalizedPosition() / _normalizePosition;
    const int cell = std::clamp(static_cast<int>(std::lround(rest)), 0, _stepsNumb);
    GlideTo(_normalizePosition * static_cast<float>(cell));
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
