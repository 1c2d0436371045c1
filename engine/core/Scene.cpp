/*
 * Keeps the ordered, owning list of a scene's root objects. Ownership passes in through AddRoot
 * and out through TakeRoot, which also set and clear the root's back pointer to its scene.
 */
#include "engine/core/Scene.h"

#include <algorithm>

#include "engine/core/GameObject.h"

namespace engine {

Scene::~Scene() = default;

void Scene::AddRoot(std::unique_ptr<GameObject> root, int index) {
    root->_scene = this;
    root->_parent = nullptr;
    if (index < 0 || index >= static_cast<int>(_roots.size()))
        _roots.push_back(std::move(root));
    else
        _roots.insert(_roots.begin() + index, std::move(root));
}

std::unique_ptr<GameObject> Scene::TakeRoot(GameObject* root) {
    auto it = std::find_if(_roots.begin(), _roots.end(), [&](auto& r) { return r.get() == root; });
    if (it == _roots.end()) return nullptr;
    auto owned = std::move(*it);
    _roots.erase(it);
    owned->_scene = nullptr;
    return owned;
}

int Scene::IndexOf(const GameObject* root) const {
    for (size_t i = 0; i < _roots.size(); ++i)
        if (_roots[i].get() == root) return static_cast<int>(i);
    return -1;
}

void Scene::Move(GameObject* root, int index) {
    // The index counts places after removal: moving A to 1 in A, B, C gives B, A, C.
    auto owned = TakeRoot(root);
    if (owned) AddRoot(std::move(owned), index);
}

}  // namespace engine
