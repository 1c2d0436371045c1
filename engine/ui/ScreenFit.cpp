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
    const Vector2 screen = Camera::main().visibleWorldSize();
    _lastScreen = screen;
    Vector2 size = transform()->size();
    if (keepAspect && _baseSize.x > 0 && _baseSize.y > 0) {
        float k = 0;
        if (fillWidth) k = std::max(k, screen.x / _baseSize.x);
        if (fillHeight) k = std::max(k, screen.y / _baseSize.y);
        k = std::max(k, 1.0f);  // never smaller than laid out
        size = {_baseSize.x * k, _baseSize.y * k};
    } else {
        if (fillWidth) size.x = std::max(_baseSize.x, screen.x);
        if (fillHeight) size.y = std::max(_baseSize.y, screen.y);
    }
    if (size == transform()->size()) return;
    transform()->SetSize(size);
    onResized.Invoke(size);
}

void ScreenAnchor::Start() {
    if (!_offsetSet) KeepCanvasPlace();
    Fit();
}

void ScreenAnchor::KeepCanvasPlace() {
    const Vector2 canvasHalf{Camera::kReferenceWidth * 0.5f, Camera::kReferenceHeight * 0.5f};
    const Vector3 at = transform()->localPosition;
    offset = {at.x - corner.x * canvasHalf.x, at.y - corner.y * canvasHalf.y};
    _offsetSet = true;
}

void ScreenAnchor::LateUpdate() {
    if (Camera::main().visibleWorldSize() != _lastScreen) Fit();
}

void ScreenAnchor::Fit() {
    const Vector2 screen = Camera::main().visibleWorldSize();
    _lastScreen = screen;
    Vector3& at = transform()->localPosition;
    at.x = corner.x * screen.x * 0.5f + offset.x;
    at.y = corner.y * screen.y * 0.5f + offset.y;
}

}  // namespace engine
