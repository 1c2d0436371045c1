#pragma once
// HitTarget is what the pointer ray cast asks of a component: whether a press at a world point
// lands on it. The canvas's graphics implement it; the input system knows nothing else of them.
#include "engine/core/Math.h"

namespace engine {

class HitTarget {
public:
    virtual ~HitTarget() = default;
    // The component takes pointers now (enabled and meant to be hit) and the point lies on it.
    virtual bool AcceptsHit(Vector2 world) const = 0;
};

}  // namespace engine
