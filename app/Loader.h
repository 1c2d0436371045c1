#pragma once
// Loader lives in the start scene: a tenth of a second of game time after it is made, it loads
// the menu scene.
#include "engine/core/Component.h"

class Loader : public engine::Component {
public:
    engine::Routine LoadFirstScene();

protected:
    void Awake() override;
};
