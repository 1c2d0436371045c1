#pragma once
// Two helpers for screens whose proportions are not the canvas's. The layout is made on the
// 1920 x 1080 canvas, which is scaled to fit inside the screen; on a wider or taller screen a
// band beyond the canvas is shown on two sides as well.
//  - ScreenFill stretches its object's rectangle over that whole screen: a background keeps its
//    proportions and grows until it covers the screen; a row (the pack carousel) takes the
//    screen's width. onResized tells what it became.
//  - ScreenAnchor keeps its object at a fixed distance from a corner or an edge of the screen
//    (the home button stays in the screen's corner, not the canvas's).
// Both work on objects whose parent stands unrotated and unscaled at the world origin (the canvas)
// and follow the screen on every frame it changes.
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"

namespace engine {

class ScreenFill : public Component {
public:
    bool fillWidth = true;
    bool fillHeight = true;
    // Grow both sides alike from the size the object had at start, until the asked sides cover
    // the screen (a picture is not distorted).
    bool keepAspect = false;
    Event<Vector2> onResized;

    // Sets the size for the present screen now.
    void Fit();
    // Only when the screen changed since the last fit.
    bool NeedsFrames() const override;

protected:
    void Start() override;
    void LateUpdate() override;

private:
    Vector2 _baseSize;
    Vector2 _lastScreen{-1, -1};
};

class ScreenAnchor : public Component {
public:
    // Which point of the screen: -1 the left (bottom) edge, 0 the middle, 1 the right (top) edge.
    Vector2 corner{-1, 1};
    // From that point to the object's position, in world units.
    Vector2 offset;

    // Sets `offset` so the object keeps the place it has now on the canvas (call after placing it).
    void KeepCanvasPlace();
    void Fit();
    bool NeedsFrames() const override;

protected:
    void Start() override;
    void LateUpdate() override;

private:
    Vector2 _lastScreen{-1, -1};
    bool _offsetSet = false;
};

}  // namespace engine
