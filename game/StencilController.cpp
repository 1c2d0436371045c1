/*
 * Answers a drop on the silhouette, either by firing an animator trigger or by swapping itself for
 * a starsPrefab copy.
 */
#include "game/StencilController.h"

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

void StencilController::OnWrongStencilEnterAnimation() {
    if (auto* animator = GetComponent<engine::Animator>()) animator->SetTrigger("WrongStencilEnter");
}

void StencilController::GenerateStarsAndDestroy() {
    if (starsPrefab) {
        engine::GameObject* stars = engine::Instantiate(starsPrefab, transform()->parent());
        stars->SetName(starsPrefab->name);
        stars->transform()->localScale = starsPrefab->localScale;
        engine::Vector3 p = transform()->localPosition;
        // One unit less in z than the silhouette, so z 0 gives -1; x and y are unchanged.
        stars->transform()->localPosition = {p.x, p.y, p.z - 1};
    }
    engine::GameObject::Destroy(gameObject());
}
