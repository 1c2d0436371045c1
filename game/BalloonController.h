#pragma once
// BalloonController moves one balloon every frame (rising at speedY, swaying by a per-frame step
// of amplitudeX times the sine of its phase, so the sway follows the frame rate) and pops it into
// a burst when it is pressed or a pointer slides onto it.
#include "engine/core/Component.h"
#include "engine/core/Prefab.h"

class BalloonController : public engine::Component {
public:
    engine::PrefabRef balloonBlowPicesPrefab;
    float speedX = 2;
    float speedY = 250;
    float amplitudeX = 1.5f;

    void Pop();
    bool popped() const { return _popped; }

protected:
    void Update() override;
    void OnPointerDown(engine::PointerEventData& eventData) override;
    void OnPointerEnter(engine::PointerEventData& eventData) override;

private:
    float adder = 0;
    bool _popped = false;
};
