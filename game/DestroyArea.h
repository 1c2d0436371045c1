#pragma once
// DestroyArea is a 2D trigger zone: any object whose collider leaves it is removed (balloons
// that float out of view).
#include "engine/core/Component.h"

class DestroyArea : public engine::Component {
protected:
    void OnTriggerExit2D(engine::Collider2D& other) override;
};
