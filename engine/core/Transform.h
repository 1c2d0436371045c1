#pragma once
// Transform places an object: local position, z rotation (degrees) and scale relative to its
// parent, and a rectangle (anchors, pivot, size) for UI layout. Every object has exactly one,
// made with the object. The object itself owns the children; the Transform gives the usual
// parent/child operations over them.
//
// World space is the canvas: 1920 x 1080 units (1080 x 1920 on a screen taller than wide, see
// Camera), origin at the centre, y up. Depth (z) is data
// only; drawing follows the hierarchy order.
#include <array>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class Transform : public Component {
public:
    Vector3 localPosition;
    float localRotation = 0;  // degrees, counter-clockwise about z
    Vector3 localScale{1, 1, 1};

    // Rectangle: anchors in the parent's rectangle (0..1), pivot in the own rectangle (0..1),
    // size added to the anchored span (the whole size when both anchors are equal).
    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 pivot{0.5f, 0.5f};
    Vector2 sizeDelta{100, 100};

    // World position (the pivot's place in world space).
    Vector3 position() const;
    void SetPosition(Vector3 world);
    // Sum of the rotations up the hierarchy.
    float rotation() const;
    Vector2 lossyScale() const;

    // The own rectangle in local units, relative to the pivot.
    Rect rect() const;
    Vector2 size() const { Rect r = rect(); return {r.width, r.height}; }
    void SetSize(Vector2 size);
    // Places the rectangle relative to its anchors in the parent's rectangle (like an anchored
    // position): sets localPosition once from the parent's present rectangle.
    void SetAnchoredPosition(Vector2 anchored);
    // Corners in world space: bottom-left, top-left, top-right, bottom-right.
    std::array<Vector3, 4> GetWorldCorners() const;
    // The axis-aligned bounds of the world corners.
    Rect worldRect() const;

    Vector3 TransformPoint(Vector3 local) const;
    Vector3 InverseTransformPoint(Vector3 world) const;

    Transform* parent() const;
    // Moves the object under parent, as its last child. With worldPositionStays the world
    // position is kept, otherwise the local values are.
    void SetParent(Transform* parent, bool worldPositionStays = false);
    int childCount() const;
    Transform* GetChild(int index) const;
    void SetAsLastSibling();
    void SetAsFirstSibling();
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    Transform* Find(const std::string& childName) const;
};

}  // namespace engine
