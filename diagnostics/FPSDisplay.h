#pragma once
// FPSDisplay writes the smoothed frame time and frame rate in the top-left strip of the screen,
// over the game. It measures unscaled frame time, so it keeps measuring while the game is paused.
#include <string>

#include "engine/core/Component.h"

class FPSDisplay : public engine::Component {
public:
    float deltaTime = 0;

    // "16.7 ms (60 fps)" for the present smoothed value.
    std::string Reading() const;

protected:
    void Update() override;
    void OnGUI() override;
};
