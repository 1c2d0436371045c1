/*
 * Loads one randomly chosen set of balloon pictures at start and draws on it later in a timed
 * routine. StartBalloonsGeneration launches that routine, which calls ReleaseBalloon at each step
 * and finally hands over to GameController. Start has to run first, because it sets current and
 * fills balloonsImages.
 */
#include "game/BalloonGenerator.h"

#include <string>

#include "app/GlobalController.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/device/Log.h"
#include "engine/io/Resources.h"
#include "engine/ui/Image.h"
#include "game/GameController.h"
#include "sound/MusicSoundController.h"

void BalloonGenerator::Start() {
    current = this;
    // The upper bound is exclusive, hence the + 1: the default 5 gives Type1 to Type5.
    int n = engine::Random::Range(1, balloonsTipesNumber + 1);
    const std::string path = GlobalController::current->balloonsImagesPath + "/Type" + std::to_string(n);
    balloonsImages = engine::Resources::LoadAllSprites(path);
    if (balloonsImages.empty())
        engine::Log::Error("BalloonGenerator: no balloon pictures at \"" + path + "\"; the celebration will have none");
}

void BalloonGenerator::StartBalloonsGeneration() {
    StartRoutine(GenerateBalloons());
    MusicSoundController::current->PlayWinSound();
}

engine::Routine BalloonGenerator::GenerateBalloons() {
    co_await engine::WaitForSeconds(startBalloonGenerationDelay);
    // With the defaults 8 balloons are due, 0.5 to 4 seconds after the call, and EndGame follows
    // at 4.5. The lifetime is used up on the way, so a second run would release none; the delay
    // must be above 0 for the loop to end.
    while (balloonsGeneratorLifeTime > 0) {
        ReleaseBalloon();
        balloonsGeneratorLifeTime -= delayBetweenBalloonGeneration;
        co_await engine::WaitForSeconds(delayBetweenBalloonGeneration);
    }
    GameController::current->EndGame();
}

void BalloonGenerator::ReleaseBalloon() {
    // An empty picture set releases nothing; the loop still runs its course and ends the level.
    if (!balloonPrefab || balloonsImages.empty()) return;
    engine::GameObject* balloon = engine::Instantiate(balloonPrefab, transform());
    balloon->SetName(balloonPrefab->name);
    balloon->transform()->localScale = balloonPrefab->localScale;
    int k = engine::Random::Range(0, static_cast<int>(balloonsImages.size()));
    const auto& picture = balloonsImages[k];
    if (auto* image = balloon->GetComponent<engine::Image>()) image->overrideSprite = picture;
    balloon->transform()->SetSize({picture->width(), picture->height()});
    engine::Rect r = transform()->rect();
    // The balloon is a child of this object, so an x from its rectangle serves directly as local
    // x.
    float x = engine::Random::Range(r.xMin(), r.xMax());
    balloon->transform()->localPosition = {x, transform()->position().y, 0};
}
