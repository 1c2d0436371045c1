#pragma once
// PointerEventData describes one pointer event: which pointer (the mouse is -1, each touch
// finger its own id), where it is in screen pixels (origin top-left), how far it moved since the
// last event, and which object took its press.
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace engine {

class GameObject;

struct PointerEventData {
    int pointerId = -1;
    Vector2 position;       // screen pixels, origin top-left
    Vector2 delta;          // screen pixels since the previous event of this pointer
    Vector2 pressPosition;  // where the press began
    bool dragging = false;  // moved beyond the drag threshold since the press
    Handle<GameObject> pointerPress;  // the object that took the press
    Handle<GameObject> pointerDrag;   // the object receiving the drag
};

}  // namespace engine
