/*
 * Turns a press and release by one pointer into a click and shrinks the transform in between. The
 * press is held in _pressed, _pointerId and _appliedScale, and other pointers are ignored until it
 * ends. Restore ends it and does nothing when no press is held.
 */
#include "engine/ui/Button.h"

#include "engine/core/Camera.h"
#include "engine/core/Transform.h"
#include "engine/input/PointerEventData.h"
#include "engine/ui/Graphic.h"

namespace engine {

void Button::OnPointerDown(PointerEventData& e) {
    if (!interactable || _pressed) return;
    _pressed = true;
    _pointerId = e.pointerId;
    // Kept for Restore, which divides by it: a later change of pressedScale does no harm, and a 0
    // would divide by zero.
    _appliedScale = pressedScale != 0 ? pressedScale : 1;
    transform()->localScale.x *= _appliedScale;
    transform()->localScale.y *= _appliedScale;
}

void Button::OnPointerUp(PointerEventData& e) {
    if (!_pressed || e.pointerId != _pointerId) return;
    // Back to full size first, so "inside" is judged on the button as it stands.
    Restore();
    if (!interactable || e.dragging) return;
    Vector2 world = Camera::main().ScreenToWorldPoint({e.position.x, e.position.y, 0}).xy();
    bool inside;
    if (auto* graphic = GetComponent<Graphic>())
        inside = graphic->IsRaycastHit(world);
    else
        inside = transform()->rect().Contains(transform()->InverseTransformPoint(world).xy());
    if (inside) onClick.Invoke();
}

// Gives the size back, without a click, when the button is disabled mid-press.
void Button::OnDisable() { Restore(); }

void Button::Restore() {
    if (!_pressed) return;
    _pressed = false;
    transform()->localScale.x /= _appliedScale;
    transform()->localScale.y /= _appliedScale;
}

}  // namespace engine
