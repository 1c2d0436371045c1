/*
 * Sets the local positions of the active children one after another, then remembers their count
 * and a weighted sum of what the layout was made from. LateUpdate compares both through
 * NeedsFrames and lays out again only on a difference. LayoutNow refreshes both.
 */
#include "engine/ui/HorizontalLayoutGroup.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

namespace engine {

namespace {
int ActiveChildren(const Transform& t) {
    int n = 0;
    for (auto& ch : t.gameObject()->children())
        if (ch->activeSelf() && !ch->pendingDestroy()) ++n;
    return n;
}
}  // namespace

float HorizontalLayoutGroup::Signature() const {
    float s = spacing * 7 + paddingLeft * 3 + paddingRight * 5 + (fitWidth ? 1 : 0);
    int i = 1;
    for (auto& ch : gameObject()->children()) {
        if (!ch->activeSelf() || ch->pendingDestroy()) continue;
        // Weighted by place, so a swap shows: widths 100 and 50 add 100 + 100 = 200, swapped 50 +
        // 200 = 250.
        s += ch->transform()->size().x * static_cast<float>(i++);
    }
    return s;
}

void HorizontalLayoutGroup::LayoutNow() {
    Transform* t = transform();
    float total = paddingLeft + paddingRight;
    int n = 0;
    for (auto& ch : gameObject()->children()) {
        if (!ch->activeSelf() || ch->pendingDestroy()) continue;
        total += ch->transform()->size().x;
        ++n;
    }
    if (n > 1) total += spacing * static_cast<float>(n - 1);
    if (fitWidth) t->SetSize({total, t->size().y});

    // Read after SetSize, since the new width can move the left edge that the row starts from.
    const Rect own = t->rect();
    float x = own.xMin() + paddingLeft;
    const float midY = own.center().y;
    for (auto& ch : gameObject()->children()) {
        if (!ch->activeSelf() || ch->pendingDestroy()) continue;
        Transform* c = ch->transform();
        // Relative to the child's own origin: with xMin = -50 and x = 20 the child goes to 70,
        // which puts its left edge at 20.
        const Rect r = c->rect();
        // The child's rectangle runs from x to x + width, its middle on the row's middle. Scales
        // are left out, as a pressed button or a pulse animation must not move its neighbours.
        c->localPosition.x = x - r.xMin();
        c->localPosition.y = midY - (r.yMin() + r.height * 0.5f);
        x += r.width + spacing;
    }
    _lastCount = ActiveChildren(*t);
    _lastSignature = Signature();
}

void HorizontalLayoutGroup::Start() { LayoutNow(); }

void HorizontalLayoutGroup::LateUpdate() {
    if (NeedsFrames()) LayoutNow();
}

bool HorizontalLayoutGroup::NeedsFrames() const {
    return ActiveChildren(*transform()) != _lastCount || Signature() != _lastSignature;
}

}  // namespace engine
