/*
 * Scrolls by moving the content's transform; the position is derived afresh from the content's
 * world corners brought into this object's frame. Pointer events place the content during a drag,
 * while LateUpdate measures the drag's speed and, once the pointer is up, eases, glides or rests.
 * NotifyIfChanged compares with _lastValue, which keeps one change from being announced twice.
 */
#include "engine/ui/ScrollRect.h"

#include <cmath>

#include "engine/core/Camera.h"
#include "engine/core/Transform.h"
#include "engine/input/PointerEventData.h"
#include "engine/time/Time.h"

namespace engine {

namespace {
// How far content dragged past an end follows the pointer: less and less the further it goes.
float RubberDelta(float overStretch, float viewSize) {
    if (viewSize <= 0) return 0;
    // The result stays below viewSize however far the drag goes: in a view of 1000, 100 past the
    // end shows as about 52 and 1000 as about 355.
    return (1 - 1 / (std::fabs(overStretch) * 0.55f / viewSize + 1)) * viewSize * (overStretch < 0 ? -1.0f : 1.0f);
}
}  // namespace

float ScrollRect::ContentWidth() const {
    Transform* c = content.Get();
    if (!c) return 0;
    auto corners = c->GetWorldCorners();
    float x0 = 1e30f, x1 = -1e30f;
    for (auto& w : corners) {
        float x = transform()->InverseTransformPoint(w).x;
        x0 = std::min(x0, x);
        x1 = std::max(x1, x);
    }
    return x1 - x0;
}

float ScrollRect::ContentLeft() const {
    Transform* c = content.Get();
    if (!c) return 0;
    float x0 = 1e30f;
    for (auto& w : c->GetWorldCorners()) x0 = std::min(x0, transform()->InverseTransformPoint(w).x);
    return x0;
}

float ScrollRect::ContentOverflow() const { return ContentWidth() - transform()->rect().width; }

bool ScrollRect::NeedsFrames() const {
    if (_dragging || _easing || _velocity.x != 0) return true;
    const float p = horizontalNormalizedPosition();
    return p < -1e-4f || p > 1 + 1e-4f;
}

float ScrollRect::horizontalNormalizedPosition() const {
    if (!content) return 0;
    const float viewLeft = transform()->rect().xMin();
    const float overflow = ContentOverflow();
    const float left = ContentLeft();
    // Content that fits has no range to divide by, so the answer is 0 or 1.
    if (overflow <= 0) return viewLeft > left + 1e-4f ? 1.0f : 0.0f;
    // View left -500, overflow 2000 and content left -1500 give 0.5.
    return (viewLeft - left) / overflow;
}

float ScrollRect::RestingNormalizedPosition() const {
    const float now = horizontalNormalizedPosition();
    const float overflow = ContentOverflow();
    // A rate of 0 or below has no usable logarithm, and a rate of 1 would divide by zero.
    if (!inertia || overflow <= 0 || decelerationRate <= 0 || decelerationRate >= 1) return now;
    // v(t) = v0 * rate^t runs out after v0 / -ln(rate) units; the content moving right shows
    // less of its right end.
    const float travel = _velocity.x / -std::log(decelerationRate);
    // At rate 0.135 a velocity of -1000 travels about -499, which adds about 0.25 to the position
    // when the overflow is 2000.
    return now - travel / overflow;
}

void ScrollRect::SetContentX(float x) {
    Transform* c = content.Get();
    if (!c) return;
    const float dx = x - ContentLeft();
    if (dx != 0) {
        // A step along this object's x axis, carried into world space and onto the content.
        Vector3 step = transform()->TransformPoint({dx, 0, 0}) - transform()->TransformPoint({0, 0, 0});
        c->SetPosition(c->position() + step);
    }
    NotifyIfChanged();
}

void ScrollRect::SetHorizontalNormalizedPosition(float value) {
    if (!content) return;
    const float overflow = ContentOverflow();
    _velocity = {};
    _easing = false;
    Transform* c = content.Get();
    const float dx = transform()->rect().xMin() - value * overflow - ContentLeft();
    if (dx != 0) {
        Vector3 step = transform()->TransformPoint({dx, 0, 0}) - transform()->TransformPoint({0, 0, 0});
        c->SetPosition(c->position() + step);
    }
    // Taking the new edge as the previous one keeps this jump from being measured as drag speed;
    // storing the measured value keeps NotifyIfChanged from raising the event again.
    _prevLeft = ContentLeft();
    _lastValue = horizontalNormalizedPosition();
    onValueChanged.Invoke({value, 0});
}

Vector2 ScrollRect::LocalPointer(Vector2 screen) const {
    Vector3 world = Camera::main().ScreenToWorldPoint({screen.x, screen.y, 0});
    return transform()->InverseTransformPoint(world).xy();
}

void ScrollRect::NotifyIfChanged() {
    const float value = horizontalNormalizedPosition();
    if (std::fabs(value - _lastValue) <= 1e-6f) return;
    // Stored before the call, so a listener that moves the content is compared with the new value.
    _lastValue = value;
    onValueChanged.Invoke({value, 0});
}

void ScrollRect::Start() {
    if (content) _lastValue = horizontalNormalizedPosition();
}

void ScrollRect::OnPointerDown(PointerEventData&) {
    // A finger on the view stops it where it is.
    _velocity = {};
    _easing = false;
}

void ScrollRect::OnDrag(PointerEventData& e) {
    if (!content || !e.dragging) return;
    if (_dragging && e.pointerId != _dragPointer) return;
    const Vector2 local = LocalPointer(e.position);
    if (!_dragging) {
        _dragging = true;
        _dragPointer = e.pointerId;
        _dragStartPointer = local;
        _dragStartContentX = ContentLeft();
        _easing = false;
        onBeginDrag.Invoke();
    }
    const float viewLeft = transform()->rect().xMin();
    const float viewWidth = transform()->rect().width;
    const float minLeft = viewLeft - std::max(0.0f, ContentOverflow());
    // Measured from the start of the drag, not from the last event, so the rubber-band reduction
    // is not applied on top of itself.
    float target = _dragStartContentX + (local.x - _dragStartPointer.x);
    if (target > viewLeft)
        target = viewLeft + RubberDelta(target - viewLeft, viewWidth);
    else if (target < minLeft)
        target = minLeft + RubberDelta(target - minLeft, viewWidth);
    SetContentX(target);
}

void ScrollRect::OnPointerUp(PointerEventData& e) {
    if (_dragging && e.pointerId != _dragPointer) return;
    const bool wasDragging = _dragging;
    // Cleared first, so listeners see dragging() false; _velocity stays for the glide.
    _dragging = false;
    if (wasDragging) onEndDrag.Invoke();
}

void ScrollRect::LateUpdate() {
    if (!content) return;
    const float dt = Time::unscaledDeltaTime();
    float left = ContentLeft();
    // A frame of no time moves nothing and would divide by zero below.
    if (dt > 0) {
        const float viewLeft = transform()->rect().xMin();
        const float minLeft = viewLeft - std::max(0.0f, ContentOverflow());
        const bool outside = left > viewLeft + 1e-3f || left < minLeft - 1e-3f;
        if (_dragging) {
            if (_hasPrevLeft) {
                const float now = (left - _prevLeft) / dt;
                // At 60 frames a second each frame closes a sixth of the gap to the measured
                // speed, so holding the finger still before letting go bleeds the glide away.
                _velocity.x += (now - _velocity.x) * std::min(1.0f, dt * 10);
            }
        } else if (outside || _easing) {
            // The start is taken once; _easing then holds this branch until the end is reached
            // exactly, even within the tolerance of outside.
            if (!_easing) {
                _easing = true;
                _easeToRightEnd = left < minLeft;
                _easeFrom = left;
                _easeElapsed = 0;
                _velocity = {};
            }
            _easeElapsed += dt;
            const float t = elasticity > 0 ? std::min(1.0f, _easeElapsed / elasticity) : 1.0f;
            const float k = 1 - (1 - t) * (1 - t) * (1 - t);  // eases out
            const float target = _easeToRightEnd ? minLeft : viewLeft;
            SetContentX(t >= 1 ? target : Lerp(_easeFrom, target, k));
            if (t >= 1) _easing = false;
        } else if (inertia && _velocity.x != 0) {
            SetContentX(left + _velocity.x * dt);
            // The decay follows elapsed time, not the number of frames: at the default rate 1000
            // falls to 135 after one second. Below 1 it is zeroed, so that NeedsFrames can turn
            // false.
            _velocity.x *= std::pow(decelerationRate, dt);
            if (std::fabs(_velocity.x) < 1) _velocity.x = 0;
        } else {
            _velocity.x = 0;
        }
        left = ContentLeft();
    }
    _prevLeft = left;
    _hasPrevLeft = true;
    // Content that changed size or place by itself (a layout) moves the position too.
    NotifyIfChanged();
}

}  // namespace engine
