#pragma once
// Camera maps the canvas (world units, 1920 x 1080 reference, origin at the centre, y up) to
// screen pixels (origin top-left, y down). The canvas is scaled uniformly to fit the screen and
// centred, so its proportions are kept; what lies beyond it on a wider or taller screen is
// letterbox.
#include "engine/core/Math.h"

namespace engine {

class Camera {
public:
    static constexpr float kReferenceWidth = 1920;
    static constexpr float kReferenceHeight = 1080;

    static Camera& main();

    // Pixels per world unit on the present screen.
    float scale() const;
    // The canvas rectangle in screen pixels (left, top, width, height).
    Rect canvasOnScreen() const;
    // The whole screen in world units: the canvas and, on a screen of other proportions, the
    // band beyond it on two sides. Centred on the world origin.
    Vector2 visibleWorldSize() const;
    Vector3 WorldToScreenPoint(Vector3 world) const;
    // z of the result is z of the input: the canvas is flat.
    Vector3 ScreenToWorldPoint(Vector3 screen) const;
};

}  // namespace engine
