#pragma once
// 2D colliders: a box sized by its object's rectangle (or a set size). Trigger zones notice
// when a collider that overlapped them no longer does and tell both objects' components
// (OnTriggerExit2D). Overlaps are checked at every fixed step.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class Collider2D : public Component {
public:
    bool isTrigger = false;
    // The collider's bounds in world units.
    virtual Rect WorldBounds() const = 0;
};

class BoxCollider2D : public Collider2D {
public:
    bool useRectSize = true;  // follow the object's rectangle
    Vector2 size{100, 100};
    Vector2 offset;
    Rect WorldBounds() const override;
};

class Physics2D {
public:
    // Hooks the overlap check into the engine's fixed step.
    static void Install();
    static void Step();
    static void Reset();
};

}  // namespace engine
