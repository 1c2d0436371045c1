/*
 * Computes world placement and UI rectangles from the local values of an object and its ancestors.
 * Nothing is cached: each world query rebuilds an affine map by walking up the parents, so a
 * changed field shows in the next call. Rectangles resolve the same way, a stretched one asking
 * its parent for its size. The hierarchy operations go through the GameObject, which holds the
 * children.
 */
#include "engine/core/Transform.h"

#include <cmath>
#include <numbers>

#include "engine/core/GameObject.h"

namespace engine {

namespace {
// A 2D affine map: world = (a c; b d) * p + (tx, ty); z adds up along the chain.
struct Affine {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0, tz = 0;
    Vector3 Apply(Vector3 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty, p.z + tz}; }
    // The product applies o first and this map second, so a parent's map stands on the left of its
    // child's.
    Affine operator*(const Affine& o) const {
        Affine r;
        r.a = a * o.a + c * o.b;
        r.b = b * o.a + d * o.b;
        r.c = a * o.c + c * o.d;
        r.d = b * o.c + d * o.d;
        r.tx = a * o.tx + c * o.ty + tx;
        r.ty = b * o.tx + d * o.ty + ty;
        r.tz = tz + o.tz;
        return r;
    }
    Vector3 ApplyInverse(Vector3 p) const {
        float det = a * d - b * c;
        // A scale of zero on an axis flattens the map and leaves no inverse; x and y then become 0
        // instead of a division by zero.
        if (std::fabs(det) < 1e-12f) return {0, 0, p.z - tz};
        float x = p.x - tx, y = p.y - ty;
        return {(d * x - c * y) / det, (-b * x + a * y) / det, p.z - tz};
    }
};

// Scales first, then rotates, then moves. With 90 degrees and scale (2, 1) the map has a = 0, b =
// 2, c = -1, d = 0, so the point (1, 0) lands at (0, 2) plus the position.
Affine Local(const Transform& t) {
    float r = t.localRotation * std::numbers::pi_v<float> / 180.0f;
    float cs = std::cos(r), sn = std::sin(r);
    Affine m;
    m.a = cs * t.localScale.x;
    m.b = sn * t.localScale.x;
    m.c = -sn * t.localScale.y;
    m.d = cs * t.localScale.y;
    m.tx = t.localPosition.x;
    m.ty = t.localPosition.y;
    m.tz = t.localPosition.z;
    return m;
}

Affine World(const Transform& t) {
    Affine m = Local(t);
    for (Transform* p = t.parent(); p; p = p->parent()) m = Local(*p) * m;
    return m;
}
}  // namespace

Vector3 Transform::position() const { return World(*this).Apply({0, 0, 0}); }

void Transform::SetPosition(Vector3 world) {
    // A local position is measured in the parent's space, so it is the parent's map that is
    // inverted, not this object's own.
    if (Transform* p = parent())
        localPosition = World(*p).ApplyInverse(world);
    else
        localPosition = world;
}

float Transform::rotation() const {
    float r = localRotation;
    for (Transform* p = parent(); p; p = p->parent()) r += p->localRotation;
    return r;
}

// Multiplies the scales axis by axis and ignores rotation, so under a turned parent with unequal
// scales it differs from the true world extent.
Vector2 Transform::lossyScale() const {
    Vector2 s{localScale.x, localScale.y};
    for (Transform* p = parent(); p; p = p->parent()) {
        s.x *= p->localScale.x;
        s.y *= p->localScale.y;
    }
    return s;
}

// With a parent 200 wide, anchors 0 to 1 and sizeDelta -20, the width is 200 - 20 = 180, and a
// pivot of 0.5 puts the left edge at -90. Without a parent the anchored span counts as 0.
Rect Transform::rect() const {
    Vector2 sz = sizeDelta;
    if (anchorMin != anchorMax) {
        Vector2 ps{0, 0};
        if (Transform* p = parent()) ps = p->size();
        sz.x += ps.x * (anchorMax.x - anchorMin.x);
        sz.y += ps.y * (anchorMax.y - anchorMin.y);
    }
    return {-pivot.x * sz.x, -pivot.y * sz.y, sz.x, sz.y};
}

void Transform::SetSize(Vector2 size) {
    Vector2 ps{0, 0};
    if (Transform* p = parent()) ps = p->size();
    // Solves the sum in rect() for sizeDelta, so the size holds for the parent's present size;
    // with stretched anchors it changes when the parent does.
    sizeDelta = {size.x - ps.x * (anchorMax.x - anchorMin.x), size.y - ps.y * (anchorMax.y - anchorMin.y)};
}

void Transform::SetAnchoredPosition(Vector2 anchored) {
    Rect pr{0, 0, 0, 0};
    if (Transform* p = parent()) pr = p->rect();
    // The anchor reference point: where the pivot would sit with a zero offset.
    float ax = pr.x + pr.width * Lerp(anchorMin.x, anchorMax.x, pivot.x);
    float ay = pr.y + pr.height * Lerp(anchorMin.y, anchorMax.y, pivot.y);
    localPosition = {ax + anchored.x, ay + anchored.y, localPosition.z};
}

std::array<Vector3, 4> Transform::GetWorldCorners() const {
    Rect r = rect();
    Affine m = World(*this);
    return {m.Apply({r.xMin(), r.yMin(), 0}), m.Apply({r.xMin(), r.yMax(), 0}), m.Apply({r.xMax(), r.yMax(), 0}),
            m.Apply({r.xMax(), r.yMin(), 0})};
}

Rect Transform::worldRect() const {
    auto c = GetWorldCorners();
    // Starts from a real corner and compares all four, since rotation or negative scale can make
    // any of them the extreme one.
    float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
    for (auto& p : c) {
        x0 = std::min(x0, p.x);
        x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y);
        y1 = std::max(y1, p.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

Vector3 Transform::TransformPoint(Vector3 local) const { return World(*this).Apply(local); }
Vector3 Transform::InverseTransformPoint(Vector3 world) const { return World(*this).ApplyInverse(world); }

Transform* Transform::parent() const {
    GameObject* p = gameObject()->parent();
    return p ? p->transform() : nullptr;
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    // Read before the move, while the old parent chain still applies. Just the position is
    // restored; local rotation and scale keep their values under the new parent.
    Vector3 world = position();
    gameObject()->SetParentInternal(newParent ? newParent->gameObject() : nullptr);
    if (worldPositionStays) SetPosition(world);
}

int Transform::childCount() const { return static_cast<int>(gameObject()->children().size()); }

Transform* Transform::GetChild(int index) const {
    auto& ch = gameObject()->children();
    if (index < 0 || index >= static_cast<int>(ch.size())) return nullptr;
    return ch[index]->transform();
}

void Transform::SetAsLastSibling() { gameObject()->SetSiblingIndex(1 << 30); }
void Transform::SetAsFirstSibling() { gameObject()->SetSiblingIndex(0); }
int Transform::GetSiblingIndex() const { return gameObject()->SiblingIndex(); }
void Transform::SetSiblingIndex(int index) { gameObject()->SetSiblingIndex(index); }

// Looks at direct children alone and returns the first match in sibling order.
Transform* Transform::Find(const std::string& childName) const {
    for (auto& ch : gameObject()->children())
        if (ch->name() == childName) return ch->transform();
    return nullptr;
}

}  // namespace engine
