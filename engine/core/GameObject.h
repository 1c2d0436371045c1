#pragma once
// GameObject is a node of a scene: a name, a tag, an active flag, a Transform, its components
// and its ordered children. A scene owns its root objects; an object owns its components and
// children. Everything else refers to it through Handle<GameObject>.
//
// Destroy() only marks: the object (and its children) go at the end of the frame, OnDestroy
// first, and from then on every handle to them reads empty.
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/Object.h"

namespace engine {

class Component;
class Transform;
template <class T>
struct StepsOf;
class Scene;

class GameObject : public Object {
public:
    // Makes an object under parent, or at the root of the scene being built or shown when parent
    // is null. The returned pointer is valid for this frame; keep a Handle across frames.
    static GameObject* Create(std::string name, Transform* parent = nullptr);
    static GameObject* Create(std::string name, GameObject* parent);
    ~GameObject() override;

    const std::string& name() const { return _name; }
    void SetName(std::string name) { _name = std::move(name); }
    const std::string& tag() const { return _tag; }
    void SetTag(std::string tag) { _tag = std::move(tag); }

    bool activeSelf() const { return _activeSelf; }
    bool activeInHierarchy() const { return _activeInHierarchy; }
    void SetActive(bool active);

    Transform* transform() const { return _transform; }
    Scene* scene() const;

    template <class T, class... Args>
    T* AddComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>, "AddComponent takes a Component type");
        auto owned = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = owned.get();
        Attach(std::move(owned), StepsOf<T>::value());
        return raw;
    }
    template <class T>
    T* GetComponent() const {
        for (auto& c : _components)
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent() const;
    const std::vector<std::unique_ptr<Component>>& components() const { return _components; }

    // Children in sibling order (later siblings are drawn on top).
    const std::vector<std::unique_ptr<GameObject>>& children() const { return _children; }
    GameObject* parent() const { return _parent; }

    // "Canvas/Tray/Item1": names from the root down.
    std::string Path() const;
    bool pendingDestroy() const { return _pendingDestroy; }

    // Marks the object and its children for removal at the end of the frame.
    static void Destroy(GameObject* object);
    // Keeps a root object (its whole tree) across scene loads.
    static void DontDestroyOnLoad(GameObject* object);
    // The first active object with this tag in the shown scene or among the kept objects.
    static GameObject* FindWithTag(const std::string& tag);

    // Engine side.
    void SetParentInternal(GameObject* newParent, int index = -1);
    int SiblingIndex() const;
    void SetSiblingIndex(int index);

private:
    friend class Scene;
    friend class SceneManager;
    friend class World;
    explicit GameObject(std::string name);
    // steps: the per-frame steps and handlers the component's class overrides (StepsOf).
    void Attach(std::unique_ptr<Component> component, uint32_t steps);
    void UpdateActiveInHierarchy(bool parentActive);
    std::unique_ptr<GameObject> DetachFromOwner();

    std::string _name;
    std::string _tag = "Untagged";
    bool _activeSelf = true;
    bool _activeInHierarchy = true;
    bool _pendingDestroy = false;
    Transform* _transform = nullptr;
    GameObject* _parent = nullptr;
    Scene* _scene = nullptr;  // set on roots only
    std::vector<std::unique_ptr<Component>> _components;
    std::vector<std::unique_ptr<GameObject>> _children;
};

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !_activeInHierarchy) return nullptr;
    if (auto* t = GetComponent<T>()) return t;
    for (auto& ch : _children)
        if (auto* t = ch->GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
}

template <class T>
T* GameObject::GetComponentInParent() const {
    for (const GameObject* o = this; o; o = o->_parent)
        if (auto* t = o->GetComponent<T>()) return t;
    return nullptr;
}

}  // namespace engine

// Components are what objects hold: callers of AddComponent and GetComponent need the whole type.
#include "engine/core/Component.h"
