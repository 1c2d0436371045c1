/*
 * Keeps templates in a process-wide map by name and builds object trees from them. Instantiate
 * works from the template alone, so an unregistered one builds just as well.
 */
#include "engine/core/Prefab.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"

#include <map>

namespace engine {

namespace {
std::map<std::string, PrefabRef>& Registry() {
    static std::map<std::string, PrefabRef> registry;
    return registry;
}
}  // namespace

void RegisterPrefab(PrefabRef prefab) {
    if (prefab) Registry()[prefab->name] = std::move(prefab);
}

PrefabRef FindPrefab(const std::string& name) {
    auto it = Registry().find(name);
    return it == Registry().end() ? nullptr : it->second;
}

GameObject* Instantiate(const Prefab& prefab, Transform* parent) {
    World& w = World::Get();
    // The build bracket holds back Awake until scale and recipe are applied; nested in a scene
    // build, it waits for the outer one.
    w.BeginBuild();
    GameObject* root = GameObject::Create(prefab.name + "(Clone)", parent);
    root->transform()->localScale = prefab.localScale;
    if (prefab.build) prefab.build(*root);
    w.EndBuild();
    return root;
}

}  // namespace engine
