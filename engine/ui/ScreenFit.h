#pragma once
// Two helpers for screens of every shape. The layout is made on the reference canvas of the
// moment (1920 x 1080 on a screen wider than tall, 1080 x 1920 on one taller than wide, see
// Camera), which is scaled to fit inside the screen; on a screen of other proportions a band
// beyond the canvas is shown on two sides as well.
//  - ScreenFill stretches its object's rectangle over that whole screen: a background keeps its
//    proportions and grows until it covers the screen; a row (the pack carousel) takes the
//    screen's width. onResized tells what it became.
//  - ScreenAnchor places its object for each of the two canvases: where it stands, how large it
//    is, and which corner or edge of the screen it keeps its distance to (the home button stays
//    in the screen's corner, not the canvas's). A turn of the screen moves it to the other
//    placement.
// Both follow the screen on every frame it changes. A placement kept to a corner works on
// objects whose parent stands unrotated and unscaled at the world origin (the canvas); one
// without a corner is a plain local position and works under any parent.
#include <optional>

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
    // The size to grow from on the portrait canvas; none: the size at start, as on the other.
    std::optional<Vector2> portraitBase;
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

// Where an object stands on one of the two reference canvases.
struct Placement {
    // On that canvas, in its units (relative to the parent).
    Vector2 position;
    // Zero: the size is left as it is.
    Vector2 size;
    // The point of the screen it keeps its distance to: -1 the left (bottom) edge, 0 the middle,
    // 1 the right (top) edge. The distance is the one the position has to that point of the canvas.
    Vector2 corner;
};

class ScreenAnchor : public Component {
public:
    Placement landscape;
    // None: the landscape placement's distance to its corner serves on the portrait canvas too.
    std::optional<Placement> portrait;

    // The landscape placement from where the object stands now (call after placing it).
    void KeepCanvasPlace(Vector2 corner);
    const Placement& current() const;
    void Fit();
    bool NeedsFrames() const override;

protected:
    void Start() override;
    void LateUpdate() override;

private:
    Vector2 _lastScreen{-1, -1};
    bool _placed = false;
};

// Shrinks what flies out from its object (a sparkle's pieces, a burst) so it stays on the screen
// and below the row of buttons along its top edge: its first child is scaled down, evenly, until
// a circle of `reach` world units round the object fits. Set once, when it starts, for the screen
// of that moment (such an effect lives a second).
class ReachWithinScreen : public Component {
public:
    float reach = 0;
    // World units along the screen's top edge kept free (where the buttons stand).
    float topMargin = 0;
    // Never smaller than this share of the laid-out size.
    float least = 0.35f;

    // The share of its size the child keeps at the object's present place.
    float Share() const;

protected:
    void Start() override;
};

}  // namespace engine
