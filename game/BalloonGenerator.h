#pragma once
// BalloonGenerator runs the celebration at the end of a level: the win sound, then balloons
// released one by one at random points across its rectangle until its lifetime is spent, then
// GameController.EndGame. It is the parent of every balloon and burst; one per level (`current`).
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Prefab.h"
#include "engine/io/Sprite.h"

class BalloonGenerator : public engine::Component {
public:
    static inline engine::Handle<BalloonGenerator> current;

    engine::PrefabRef balloonPrefab;
    float delayBetweenBalloonGeneration = 0.5f;
    float balloonsGeneratorLifeTime = 4;
    float startBalloonGenerationDelay = 0.5f;
    int balloonsTipesNumber = 5;
    std::vector<std::shared_ptr<engine::Sprite>> balloonsImages;

    void StartBalloonsGeneration();
    engine::Routine GenerateBalloons();

protected:
    void Start() override;

private:
    void ReleaseBalloon();
};
