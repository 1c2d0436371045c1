#include "engine/physics2d/Collider2D.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"

namespace engine {

Rect BoxCollider2D::WorldBounds() const {
    Transform* t = transform();
    if (!t) return {};
    if (useRectSize) {
        Rect r = t->worldRect();
        return {r.x + offset.x, r.y + offset.y, r.width, r.height};
    }
    const Vector2 scale = t->lossyScale();
    const float w = std::abs(size.x * scale.x), h = std::abs(size.y * scale.y);
    const Vector2 centre = t->position().xy() + offset;
    return {centre.x - w * 0.5f, centre.y - h * 0.5f, w, h};
}

namespace {

// A pair of colliders that overlapped at the last step, with at least one of them a trigger.
// Kept by handles, each pair once: the trigger first (two triggers in slot order).
struct Pair {
    Handle<Collider2D> a, b;
};

struct State {
    std::vector<Pair> pairs;
    int hook = 0;
};

State& S() {
    static State s;
    return s;
}

bool Live(const Collider2D* c) { return c && c->gameObject() && !c->gameObject()->pendingDestroy(); }
bool Awake(const Collider2D* c) { return Live(c) && c->isActiveAndEnabled(); }

// Tells every component of `object` (enabled or not: a disabled script may want to wake up
// on it) that `other` has left.
void TellExit(GameObject* object, Collider2D& other) {
    std::vector<Handle<Component>> components;
    for (auto& c : object->components()) components.emplace_back(c.get());
    for (auto& h : components)
        if (Component* c = h.Get()) Lifecycle::TriggerExit(*c, other);
}

}  // namespace

void Physics2D::Install() {
    State& s = S();
    if (s.hook) Engine::Get().RemoveHook(s.hook);
    s.hook = Engine::Get().AddHook(FramePhase::FixedStep, [] { Step(); });
}

void Physics2D::Step() {
    State& s = S();
    std::vector<Collider2D*> colliders;
    for (Component* c : World::Get().components())
        if (auto* col = dynamic_cast<Collider2D*>(c); col && Awake(col)) colliders.push_back(col);
    std::sort(colliders.begin(), colliders.end(), [](auto* x, auto* y) { return x->slot() < y->slot(); });

    std::vector<Pair> now;
    std::vector<Rect> bounds;
    bounds.reserve(colliders.size());
    for (Collider2D* c : colliders) bounds.push_back(c->WorldBounds());
    for (size_t i = 0; i < colliders.size(); ++i)
        for (size_t j = i + 1; j < colliders.size(); ++j) {
            Collider2D* a = colliders[i];
            Collider2D* b = colliders[j];
            if (!a->isTrigger && !b->isTrigger) continue;
            if (a->gameObject() == b->gameObject()) continue;
            if (!bounds[i].Overlaps(bounds[j])) continue;
            // The trigger first: its object hears the exit before the one that left.
            if (!a->isTrigger) now.push_back({b, a});
            else now.push_back({a, b});
        }

    std::vector<Pair> before;
    before.swap(s.pairs);
    s.pairs = now;
    for (const Pair& p : before) {
        bool still = false;
        for (const Pair& n : now)
            if ((n.a == p.a && n.b == p.b) || (n.a == p.b && n.b == p.a)) still = true;
        if (still) continue;
        Collider2D* a = p.a.Get();
        Collider2D* b = p.b.Get();
        // A destroyed collider just drops out; one that was switched off or left has exited.
        if (!Live(a) || !Live(b)) continue;
        // Both hear it, even if the first destroys the second (which then goes at the frame's end).
        TellExit(a->gameObject(), *b);
        if (p.a && p.b) TellExit(b->gameObject(), *a);
    }
}

void Physics2D::Reset() { S().pairs.clear(); }

}  // namespace engine
