#pragma once
// A Prefab is a named template: a recipe that builds a fresh object tree. Instantiate makes the
// root (named "<name>(Clone)", with the template's local scale) under a parent and runs the
// recipe on it. Nothing is copied from live objects.
#include <functional>
#include <memory>
#include <string>

#include "engine/core/Math.h"

namespace engine {

class GameObject;
class Transform;

struct Prefab {
    std::string name;
    Vector3 localScale{1, 1, 1};
    std::function<void(GameObject& root)> build;
};
using PrefabRef = std::shared_ptr<const Prefab>;

inline PrefabRef MakePrefab(std::string name, std::function<void(GameObject&)> build, Vector3 scale = {1, 1, 1}) {
    return std::make_shared<const Prefab>(Prefab{std::move(name), scale, std::move(build)});
}

// Templates that data names (a configuration asset holds a template's name): registered once by
// the code that defines them, found by that name. Registering a name again replaces the template.
void RegisterPrefab(PrefabRef prefab);
PrefabRef FindPrefab(const std::string& name);

GameObject* Instantiate(const Prefab& prefab, Transform* parent = nullptr);
inline GameObject* Instantiate(const PrefabRef& prefab, Transform* parent = nullptr) {
    return prefab ? Instantiate(*prefab, parent) : nullptr;
}

}  // namespace engine
