#pragma once
// Graphic is the base of everything the canvas draws (Image, Text). It carries the colour and
// whether pointers can hit it; the input system asks it whether a world point lies on it.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/input/HitTarget.h"

namespace engine {

class Graphic : public Component, public HitTarget {
public:
    Color color = Color::White();
    bool raycastTarget = true;

    // The point lies inside this graphic's (possibly rotated) rectangle.
    virtual bool IsRaycastHit(Vector2 world) const;
    // Enabled, a raycast target, and the point on it.
    bool AcceptsHit(Vector2 world) const override { return enabled() && raycastTarget && IsRaycastHit(world); }
    // The alpha it is drawn with: its colour's alpha times every CanvasGroup alpha above it.
    float EffectiveAlpha() const;
};

}  // namespace engine
