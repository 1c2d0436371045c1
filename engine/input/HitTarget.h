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

// HitClip is what a component that clips its object's children to a rectangle (a scroll view's
// viewport) tells the ray cast. What it does not show cannot be hit: a point it hides reaches
// none of the object's descendants.
class HitClip {
public:
    virtual ~HitClip() = default;
    // The clip is in force and the point lies outside what it shows.
    virtual bool HidesChildrenAt(Vector2 world) const = 0;
};

}  // namespace engine
