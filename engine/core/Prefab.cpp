#include "engine/core/Prefab.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"

namespace engine {

GameObject* Instantiate(const Prefab& prefab, Transform* parent) {
    World& w = World::Get();
    w.BeginBuild();
    GameObject* root = GameObject::Create(prefab.name + "(Clone)", parent);
    root->transform()->localScale = prefab.localScale;
    if (prefab.build) prefab.build(*root);
    w.EndBuild();
    return root;
}

}  // namespace engine
