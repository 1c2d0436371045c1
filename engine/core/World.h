#pragma once
// World holds what the engine keeps for the whole process: the shown scene and the scene of
// objects kept across loads, the list of live components in the order they were made, the
// components waiting for their Awake, and the objects waiting to be removed at the end of the frame.
#include <memory>
#include <vector>

#include "engine/core/Object.h"

namespace engine {

class Component;
class GameObject;
class Scene;

class World {
public:
    static World& Get();

    Scene* activeScene() const { return _active.get(); }
    Scene* keptScene() const { return _kept.get(); }
    // Replaces the shown scene; the old one's objects are destroyed (OnDisable, OnDestroy).
    void ReplaceActiveScene(std::unique_ptr<Scene> scene);

    // Scene builders and template recipes run inside a build: Awake and OnEnable of what they
    // make wait until the outermost build has finished, so that fields are set first.
    void BeginBuild() { ++_buildDepth; }
    void EndBuild();
    bool building() const { return _buildDepth > 0; }

    void Register(Component* component);
    void QueueAwake(Component* component);
    const std::vector<Component*>& components() const { return _components; }

    void MarkDestroyed(GameObject* object);
    // Removes every object marked during this frame (OnDestroy first, children with them).
    void FlushDestroyed();
    bool HasPendingDestroy() const { return !_toDestroy.empty(); }

    // Tears everything down (between tests, at exit).
    void Reset();

private:
    friend class Component;
    void Unregister(Component* component);
    void DestroyTree(GameObject* object);

    std::unique_ptr<Scene> _active;
    std::unique_ptr<Scene> _kept;
    std::vector<Component*> _components;
    bool _componentsDirty = false;
    std::vector<Handle<Component>> _awakeQueue;
    std::vector<Handle<GameObject>> _toDestroy;
    int _buildDepth = 0;
};

}  // namespace engine
