/*
 * Resizes, moves or scales objects to suit the part of the world the main camera shows. The fill
 * and anchor components keep the visible size of their last fit in _lastScreen and fit again in
 * LateUpdate once the camera reports another; NeedsFrames makes the same comparison, so it is true
 * while a fit is due. The reach component works once, in Start.
 */
#include "engine/ui/ScreenFit.h"

#include <algorithm>

#include "engine/core/Camera.h"
#include "engine/core/Transform.h"

namespace engine {

void ScreenFill::Start() {
    _baseSize = transform()->size();
    Fit();
}

void ScreenFill::LateUpdate() {
    if (Camera::main().visibleWorldSize() != _lastScreen) Fit();
}

bool ScreenFill::NeedsFrames() const { return Camera::main().visibleWorldSize() != _lastScreen; }
bool ScreenAnchor::NeedsFrames() const { return Camera::main().visibleWorldSize() != _lastScreen; }

void ScreenFill::Fit() {
    const Camera& camera = Camera::main();
    const Vector2 screen = camera.visibleWorldSize();
    _lastScreen = screen;
    const Vector2 base = camera.portrait() && portraitBase ? *portraitBase : _baseSize;
    Vector2 size = transform()->size();
    // With base 1920 x 1080 on a visible 2340 x 1080, k is 2340 / 1920 = 1.21875 and the size
    // becomes 2340 x 1316.25; without keepAspect it is 2340 x 1080.
    if (keepAspect && base.x > 0 && base.y > 0) {
        float k = 0;
        if (fillWidth) k = std::max(k, screen.x / base.x);
        if (fillHeight) k = std::max(k, screen.y / base.y);
        k = std::max(k, 1.0f);  // never smaller than laid out
        size = {base.x * k, base.y * k};
    } else {
        size = base;
        if (fillWidth) size.x = std::max(base.x, screen.x);
        if (fillHeight) size.y = std::max(base.y, screen.y);
    }
    // Listeners hear only of a real change, and find the new size already set.
    if (size == transform()->size()) return;
    transform()->SetSize(size);
    onResized.Invoke(size);
}

float ReachWithinScreen::Share() const {
    if (reach <= 0) return 1;
    const Rect screen = Camera::main().visibleWorldRect();
    const Vector3 at = transform()->position();
    // The smallest distance to the four edges decides: with reach 400, a room of 200 gives 0.5,
    // while 100 gives 0.25, raised to least.
    const float room = std::min({screen.yMax() - topMargin - at.y, at.y - screen.yMin(), at.x - screen.xMin(), screen.xMax() - at.x});
    return std::clamp(room / reach, least, 1.0f);
}

void ReachWithinScreen::Start() {
    if (transform()->childCount() == 0) return;
    const float k = Share();
    transform()->GetChild(0)->localScale = {k, k, 1};
}

void ScreenAnchor::Start() {
    if (!_placed) KeepCanvasPlace({0, 0});
    Fit();
}

void ScreenAnchor::KeepCanvasPlace(Vector2 corner) {
    const Vector3 at = transform()->localPosition;
    landscape = {{at.x, at.y}, {0, 0}, corner};
    _placed = true;
}

// Fit compares the returned address with landscape, so this must hand out the member itself, not a
// copy.
const Placement& ScreenAnchor::current() const {
    return Camera::main().portrait() && portrait ? *portrait : landscape;
}

void ScreenAnchor::LateUpdate() {
    if (Camera::main().visibleWorldSize() != _lastScreen) Fit();
}

void ScreenAnchor::Fit() {
    const Camera& camera = Camera::main();
    const Vector2 screen = camera.visibleWorldSize();
    _lastScreen = screen;
    const Placement& p = current();
    // The distance to the corner is measured on the canvas the placement was made for; a
    // landscape placement used on the portrait canvas keeps its distance to the same corner.
    const Vector2 ref = &p == &landscape ? Camera::kLandscape : Camera::kPortrait;
    // Position (860, 440) with corner (1, 1) on 1920 x 1080 gives offset (-100, -100); on a
    // visible 2340 x 1080 the object then stands at (1070, 440).
    const Vector2 offset{p.position.x - p.corner.x * ref.x * 0.5f, p.position.y - p.corner.y * ref.y * 0.5f};
    Vector3& at = transform()->localPosition;
    at.x = p.corner.x * screen.x * 0.5f + offset.x;
    at.y = p.corner.y * screen.y * 0.5f + offset.y;
    if (p.size.x > 0 && p.size.y > 0 && transform()->size() != p.size) transform()->SetSize(p.size);
}

}  // namespace engine
