/*
 * Keeps the tree of game objects and moves them within it: a scene owns the roots, and each parent
 * owns its children through unique pointers. Reparenting takes the owning pointer out of one list
 * and puts it in another, so the object itself stays at the same address. Each object caches
 * whether it and all its ancestors are active; creation, activation and reparenting refresh that
 * flag, and its changes drive Awake, OnEnable and OnDisable. Destroy only marks an object and
 * hands it to the World.
 */
#include "engine/core/GameObject.h"

#include <algorithm>

#include "engine/core/Component.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/device/Log.h"

namespace engine {

GameObject::GameObject(std::string name) : _name(std::move(name)) {
    auto t = std::make_unique<Transform>();
    _transform = t.get();
    Attach(std::move(t), StepsOf<Transform>::value());
}

GameObject::~GameObject() {
    // Children go first, then the components, the Transform last of all.
    _children.clear();
    while (!_components.empty()) _components.pop_back();
}

GameObject* GameObject::Create(std::string name, Transform* parent) {
    return Create(std::move(name), parent ? parent->gameObject() : nullptr);
}

GameObject* GameObject::Create(std::string name, GameObject* parent) {
    std::unique_ptr<GameObject> owned(new GameObject(std::move(name)));
    GameObject* raw = owned.get();
    if (parent) {
        raw->_parent = parent;
        // Set directly, without running steps: components added later under an inactive parent
        // then wait in Attach for their first activation.
        raw->_activeInHierarchy = parent->_activeInHierarchy && raw->_activeSelf;
        parent->_children.push_back(std::move(owned));
    } else {
        World& w = World::Get();
        if (!w.activeScene()) w.ReplaceActiveScene(std::make_unique<Scene>("Untitled", -1));
        w.activeScene()->AddRoot(std::move(owned));
    }
    return raw;
}

Scene* GameObject::scene() const {
    const GameObject* o = this;
    while (o->_parent) o = o->_parent;
    return o->_scene;
}

// The owner and step flags are set before Awake can run, since Awake may use them. During
// building, Awake is queued; on an inactive object it is left to UpdateActiveInHierarchy.
void GameObject::Attach(std::unique_ptr<Component> component, uint32_t steps) {
    Component* c = component.get();
    c->_gameObject = this;
    c->_steps = steps;
    _components.push_back(std::move(component));
    World& w = World::Get();
    w.Register(c);
    if (w.building()) {
        w.QueueAwake(c);
    } else if (_activeInHierarchy) {
        Lifecycle::Awake(*c);
        // Tested after Awake, which may have disabled the component.
        if (c->enabled()) Lifecycle::Enable(*c);
    }
}

void GameObject::SetActive(bool active) {
    if (_activeSelf == active) return;
    _activeSelf = active;
    bool parentActive = _parent ? _parent->_activeInHierarchy : true;
    UpdateActiveInHierarchy(parentActive);
}

void GameObject::UpdateActiveInHierarchy(bool parentActive) {
    bool now = parentActive && _activeSelf;
    // Children depend on this flag alone, so an unchanged flag ends the walk for the whole
    // subtree.
    if (now == _activeInHierarchy) return;
    _activeInHierarchy = now;
    const bool building = World::Get().building();
    // Iterate by index: a step may add components or children, which must not upset the walk.
    for (size_t i = 0; i < _components.size(); ++i) {
        Component* c = _components[i].get();
        if (now) {
            if (building) {
                if (!Lifecycle::awoken(*c)) World::Get().QueueAwake(c);
                continue;
            }
            if (!Lifecycle::awoken(*c)) Lifecycle::Awake(*c);
            // The flag is read again because Awake may have deactivated this object; OnEnable must
            // not follow then. The children below get the current flag for the same reason.
            if (c->enabled() && _activeInHierarchy) Lifecycle::Enable(*c);
        } else {
            Lifecycle::Disable(*c);
        }
    }
    for (size_t i = 0; i < _children.size(); ++i) _children[i]->UpdateActiveInHierarchy(_activeInHierarchy);
}

std::string GameObject::Path() const {
    std::string p = _name;
    for (const GameObject* o = _parent; o; o = o->_parent) p = o->_name + "/" + p;
    return p;
}

void GameObject::Destroy(GameObject* object) {
    // A repeated call stops here, so an object is marked only once.
    if (!object || object->_pendingDestroy) return;
    object->_pendingDestroy = true;
    World::Get().MarkDestroyed(object);
}

void GameObject::DontDestroyOnLoad(GameObject* object) {
    if (!object) return;
    GameObject* root = object;
    while (root->_parent) root = root->_parent;
    World& w = World::Get();
    if (root->_scene == w.keptScene()) return;
    if (root->_scene) {
        auto owned = root->_scene->TakeRoot(root);
        if (owned) w.keptScene()->AddRoot(std::move(owned));
    }
}

namespace {
GameObject* FindTag(const std::vector<std::unique_ptr<GameObject>>& list, const std::string& tag) {
    for (auto& o : list) {
        // Skipping the object skips its subtree too, which is inactive or due for removal with it.
        // The search is depth first, a parent before its children.
        if (!o->activeInHierarchy() || o->pendingDestroy()) continue;
        if (o->tag() == tag) return o.get();
        if (auto* f = FindTag(o->children(), tag)) return f;
    }
    return nullptr;
}
}  // namespace

GameObject* GameObject::FindWithTag(const std::string& tag) {
    World& w = World::Get();
    if (w.activeScene())
        if (auto* f = FindTag(w.activeScene()->roots(), tag)) return f;
    return FindTag(w.keptScene()->roots(), tag);
}

// The caller receives ownership and must store it, or the object is deleted with its subtree. Null
// means no owner held it.
std::unique_ptr<GameObject> GameObject::DetachFromOwner() {
    if (_parent) {
        auto& ch = _parent->_children;
        auto it = std::find_if(ch.begin(), ch.end(), [&](auto& c) { return c.get() == this; });
        if (it == ch.end()) return nullptr;
        auto owned = std::move(*it);
        ch.erase(it);
        _parent = nullptr;
        return owned;
    }
    if (_scene) return _scene->TakeRoot(this);
    return nullptr;
}

void GameObject::SetParentInternal(GameObject* newParent, int index) {
    if (newParent == _parent && (newParent || _scene)) {
        if (index >= 0) SetSiblingIndex(index);
        return;
    }
    // The walk starts at the new parent itself, so it also rejects making an object its own
    // parent. Such a cycle would own itself, cut off from every scene.
    for (GameObject* p = newParent; p; p = p->_parent) {
        if (p == this) {
            Log::Error("SetParent: " + Path() + " cannot become a child of its own descendant");
            return;
        }
    }
    // Read before detaching, which clears the parent link that leads to the scene.
    Scene* oldScene = scene();
    auto owned = DetachFromOwner();
    if (!owned) return;
    if (newParent) {
        _parent = newParent;
        auto& ch = newParent->_children;
        if (index < 0 || index >= static_cast<int>(ch.size()))
            ch.push_back(std::move(owned));
        else
            ch.insert(ch.begin() + index, std::move(owned));
    } else {
        Scene* target = oldScene ? oldScene : World::Get().activeScene();
        target->AddRoot(std::move(owned), index);
    }
    UpdateActiveInHierarchy(newParent ? newParent->_activeInHierarchy : true);
}

int GameObject::SiblingIndex() const {
    if (_parent) {
        auto& ch = _parent->_children;
        for (size_t i = 0; i < ch.size(); ++i)
            if (ch[i].get() == this) return static_cast<int>(i);
        return -1;
    }
    return _scene ? _scene->IndexOf(this) : -1;
}

void GameObject::SetSiblingIndex(int index) {
    if (_parent) {
        auto& ch = _parent->_children;
        int cur = SiblingIndex();
        if (cur < 0) return;
        auto owned = std::move(ch[cur]);
        ch.erase(ch.begin() + cur);
        // The range is taken after removal, so index is the final position: with three children,
        // moving the first to 2 or to 9 puts it last.
        index = std::clamp(index, 0, static_cast<int>(ch.size()));
        ch.insert(ch.begin() + index, std::move(owned));
    } else if (_scene) {
        // The object is still counted among the roots here, hence the minus one: three roots allow
        // 0 to 2.
        _scene->Move(this, std::clamp(index, 0, static_cast<int>(_scene->roots().size()) - 1));
    }
}

}  // namespace engine
