#include "engine/ui/Graphic.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/CanvasGroup.h"

namespace engine {

bool Graphic::IsRaycastHit(Vector2 world) const {
    const Transform* t = transform();
    if (!t) return false;
    // In the object's own frame the (possibly rotated and scaled) rectangle is axis-aligned again.
    Vector3 local = t->InverseTransformPoint({world.x, world.y, t->position().z});
    return t->rect().Contains(local.xy());
}

float Graphic::EffectiveAlpha() const {
    float alpha = color.a;
    for (const GameObject* o = gameObject(); o && alpha > 0; o = o->parent())
        for (auto& c : o->components())
            if (auto* group = dynamic_cast<const CanvasGroup*>(c.get())) alpha *= group->alpha;
    return alpha;
}

}  // namespace engine
