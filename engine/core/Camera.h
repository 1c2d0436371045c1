#pragma once
// Camera maps the canvas (world units, origin at the centre, y up) to screen pixels (origin
// top-left, y down). The canvas is a reference of one of two shapes, chosen from the screen on
// every call: 1920 x 1080 on a screen wider than tall (or square), 1080 x 1920 on one taller
// than wide; so a turn of the screen picks the other one at once, and each scene lays itself
// out for both. The canvas is scaled uniformly to fit the screen and centred, so its
// proportions are kept; what lies beyond it on a wider or taller screen is a band the
// backgrounds and screen-anchored objects reach into.
#include "engine/core/Math.h"

namespace engine {

class Camera {
public:
    static constexpr Vector2 kLandscape{1920, 1080};
    static constexpr Vector2 kPortrait{1080, 1920};

    static Camera& main();

    // Whether the screen is taller than wide, so the portrait reference is in use.
    bool portrait() const;
    // The reference canvas of the moment (kLandscape or kPortrait).
    Vector2 reference() const;
    // Pixels per world unit on the present screen.
    float scale() const;
    // The canvas rectangle in screen pixels (left, top, width, height).
    Rect canvasOnScreen() const;
    // The whole screen in world units: the canvas and, on a screen of other proportions, the
    // band beyond it on two sides. Centred on the world origin.
    Vector2 visibleWorldSize() const;
    // The same as a world rectangle.
    Rect visibleWorldRect() const;
    // World units that make `dp` density-independent pixels (a 160th of an inch) on this screen.
    float DpToWorld(float dp) const;
    Vector3 WorldToScreenPoint(Vector3 world) const;
    // z of the result is z of the input: the canvas is flat.
    Vector3 ScreenToWorldPoint(Vector3 screen) const;
};

}  // namespace engine
