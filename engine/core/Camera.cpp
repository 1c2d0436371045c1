/*
 * Derives every mapping from the current Screen size on each call and stores nothing, so no result
 * goes stale after a resize. The conversions all go through scale(), so the screen needs a
 * non-zero size before they divide by it.
 */
#include "engine/core/Camera.h"

#include <algorithm>

#include "engine/core/Screen.h"

namespace engine {

Camera& Camera::main() {
    static Camera camera;
    return camera;
}

bool Camera::portrait() const { return Screen::height() > Screen::width(); }

Vector2 Camera::reference() const { return portrait() ? kPortrait : kLandscape; }

float Camera::scale() const {
    const Vector2 ref = reference();
    // The smaller ratio keeps the whole canvas visible: 2400 x 1080 gives min(1.25, 1) = 1,
    // leaving 240 pixels on either side.
    return std::min(Screen::width() / ref.x, Screen::height() / ref.y);
}

Rect Camera::canvasOnScreen() const {
    const float s = scale();
    const Vector2 ref = reference();
    const float w = ref.x * s, h = ref.y * s;
    return {(Screen::width() - w) * 0.5f, (Screen::height() - h) * 0.5f, w, h};
}

Vector2 Camera::visibleWorldSize() const {
    const float s = scale();
    return {Screen::width() / s, Screen::height() / s};
}

Rect Camera::visibleWorldRect() const {
    const Vector2 v = visibleWorldSize();
    return {-v.x * 0.5f, -v.y * 0.5f, v.x, v.y};
}

// At 320 dpi and scale 2, 10 dp is 20 pixels, hence 10 units.
float Camera::DpToWorld(float dp) const { return dp * Screen::dpi() / 160.0f / scale(); }

Vector3 Camera::WorldToScreenPoint(Vector3 world) const {
    float s = scale();
    return {Screen::width() * 0.5f + world.x * s, Screen::height() * 0.5f - world.y * s, world.z};
}

Vector3 Camera::ScreenToWorldPoint(Vector3 screen) const {
    float s = scale();
    return {(screen.x - Screen::width() * 0.5f) / s, (Screen::height() * 0.5f - screen.y) / s, screen.z};
}

}  // namespace engine
