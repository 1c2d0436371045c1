#pragma once
// SelfDestruction removes its object a fixed time of game time after it starts (sparkles,
// bursts). Time during which the game is paused does not count.
#include "engine/core/Component.h"

class SelfDestruction : public engine::Component {
public:
    float selfDestructionDelay = 5;
    engine::Routine BeginSelfDestruction();

protected:
    void Start() override;
};
