#pragma once
// ScrollRect scrolls its content horizontally inside its own rectangle (the viewport). The
// normalised position is 0 with the content's left end shown and 1 with its right end shown.
// Dragging moves the content and leaves it gliding with inertia; a position outside 0..1 (set by
// code or dragged past an end) eases back inside, as a scroll view does. Every change of the
// position raises onValueChanged; a drag raises onBeginDrag when it starts and onEndDrag when
// its pointer lets go. The view clips its content: outside its rectangle the content is neither
// drawn nor hit.
#include "engine/core/Event.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class Transform;

class ScrollRect : public Component {
public:
    Handle<Transform> content;
    bool inertia = true;
    float decelerationRate = 0.135f;  // velocity kept after one second
    float elasticity = 0.1f;          // seconds to ease back inside
    Event<Vector2> onValueChanged;
    Event<> onBeginDrag;
    Event<> onEndDrag;

    float horizontalNormalizedPosition() const;
    void SetHorizontalNormalizedPosition(float value);
    Vector2 velocity() const { return _velocity; }
    // Where the view would come to rest if its present glide ran out (the position itself when
    // it does not glide); not clamped to 0..1.
    float RestingNormalizedPosition() const;
    bool dragging() const { return _dragging; }
    // Dragged, gliding, easing back, or standing outside its range (it is about to ease back).
    bool NeedsFrames() const override;
    // The content shows only inside the view.
    bool ClipsChildren() const override { return true; }

protected:
    void OnPointerDown(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    void OnPointerUp(PointerEventData& e) override;
    void LateUpdate() override;
    void Start() override;

private:
    // Content edges and the viewport are measured in this object's own frame.
    float ContentOverflow() const;
    float ContentLeft() const;
    float ContentWidth() const;
    // Moves the content so that its left edge stands at x; raises onValueChanged on a change.
    void SetContentX(float x);
    Vector2 LocalPointer(Vector2 screen) const;
    void NotifyIfChanged();
    bool _dragging = false;
    int _dragPointer = 0;
    Vector2 _velocity;
    float _dragStartContentX = 0;
    Vector2 _dragStartPointer;
    float _lastValue = -1e9f;
    float _prevLeft = 0;
    bool _hasPrevLeft = false;
    // Easing back inside after the position left 0..1.
    bool _easing = false;
    bool _easeToRightEnd = false;
    float _easeFrom = 0;
    float _easeElapsed = 0;
};

}  // namespace engine
