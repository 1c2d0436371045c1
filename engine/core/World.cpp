/*
 * Runs the shared life cycle of scenes, objects and components. Awake is queued during builds and
 * delivered when the outermost one ends; destruction is marked during the frame and carried out by
 * FlushDestroyed, callbacks before memory. Both queues hold weak handles, so an entry whose target
 * has already gone is skipped.
 */
#include "engine/core/World.h"

#include <algorithm>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"

namespace engine {

World& World::Get() {
    static World world;
    // Made on demand, so callers of Get always find the kept scene.
    if (!world._kept) world._kept = std::make_unique<Scene>("DontDestroyOnLoad", -1);
    return world;
}

void World::ReplaceActiveScene(std::unique_ptr<Scene> scene) {
    if (_active) {
        // Destroy the old scene's objects with their callbacks before the memory goes.
        for (auto& root : _active->roots()) DestroyTree(root.get());
        _active.reset();
    }
    _active = std::move(scene);
}

void World::EndBuild() {
    if (_buildDepth > 0) --_buildDepth;
    if (_buildDepth > 0) return;
    // Steps run here may build again (a template made in Awake); that build flushes itself.
    auto queue = std::move(_awakeQueue);
    _awakeQueue.clear();
    for (auto& h : queue) {
        // An earlier Awake in this queue may have deleted, deactivated or marked this one, so each
        // entry is checked just before its turn.
        Component* c = h.Get();
        if (!c || !c->gameObject()->activeInHierarchy() || c->gameObject()->pendingDestroy()) continue;
        Lifecycle::Awake(*c);
        // Checked again because Awake itself may switch the component or its object off.
        if (c->enabled() && c->gameObject()->activeInHierarchy()) Lifecycle::Enable(*c);
    }
}

void World::Register(Component* component) { _components.push_back(component); }

void World::Unregister(Component* component) {
    auto it = std::find(_components.begin(), _components.end(), component);
    if (it != _components.end()) {
        *it = nullptr;
        _componentsDirty = true;
    }
}

void World::QueueAwake(Component* component) { _awakeQueue.emplace_back(component); }

void World::MarkDestroyed(GameObject* object) { _toDestroy.emplace_back(object); }

void World::DestroyTree(GameObject* object) {
    // Children get their callbacks before their parent's components. Indexing with a fresh size
    // each round tolerates a callback that adds entries.
    for (size_t i = 0; i < object->children().size(); ++i) DestroyTree(object->children()[i].get());
    for (size_t i = 0; i < object->components().size(); ++i) Lifecycle::Destroy(*object->components()[i]);
}

void World::FlushDestroyed() {
    // OnDestroy may destroy more; keep going until nothing is left.
    while (!_toDestroy.empty()) {
        // The batch is moved out because callbacks may append to the live list, which would
        // invalidate the iteration.
        auto batch = std::move(_toDestroy);
        _toDestroy.clear();
        for (auto& h : batch) {
            GameObject* o = h.Get();
            if (!o) continue;  // went with an ancestor
            DestroyTree(o);
            // Detaching hands over ownership, and the reset then deletes the object once its owner
            // no longer lists it.
            auto owned = o->DetachFromOwner();
            owned.reset();
        }
    }
    if (_componentsDirty) {
        _components.erase(std::remove(_components.begin(), _components.end(), nullptr), _components.end());
        _componentsDirty = false;
    }
}

void World::Reset() {
    _toDestroy.clear();
    _awakeQueue.clear();
    _buildDepth = 0;
    if (_active) {
        for (auto& root : _active->roots()) DestroyTree(root.get());
        _active.reset();
    }
    if (_kept) {
        for (auto& root : _kept->roots()) DestroyTree(root.get());
        _kept = std::make_unique<Scene>("DontDestroyOnLoad", -1);
    }
    _components.erase(std::remove(_components.begin(), _components.end(), nullptr), _components.end());
    _componentsDirty = false;
}

}  // namespace engine
