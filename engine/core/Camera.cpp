#include "engine/core/Camera.h"

#include <algorithm>

#include "engine/core/Screen.h"

namespace engine {

Camera& Camera::main() {
    static Camera camera;
    return camera;
}

float Camera::scale() const {
    return std::min(Screen::width() / kReferenceWidth, Screen::height() / kReferenceHeight);
}

Rect Camera::canvasOnScreen() const {
    float s = scale();
    float w = kReferenceWidth * s, h = kReferenceHeight * s;
    return {(Screen::width() - w) * 0.5f, (Screen::height() - h) * 0.5f, w, h};
}

Vector2 Camera::visibleWorldSize() const {
    const float s = scale();
    return {Screen::width() / s, Screen::height() / s};
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const {
    float s = scale();
    return {Screen::width() * 0.5f + world.x * s, Screen::height() * 0.5f - world.y * s, world.z};
}

Vector3 Camera::ScreenToWorldPoint(Vector3 screen) const {
    float s = scale();
    return {(screen.x - Screen::width() * 0.5f) / s, (Screen::height() * 0.5f - screen.y) / s, screen.z};
}

}  // namespace engine
