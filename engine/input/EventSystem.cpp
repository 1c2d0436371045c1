#include "engine/input/EventSystem.h"

#include <algorithm>

#include "engine/core/Camera.h"
#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/input/HitTarget.h"

namespace engine {

namespace {

// Whether the object clips its children (a component of it says so) and the point lies outside
// its rectangle, where they are not shown.
bool HidesChildrenAt(const GameObject* o, Vector2 world) {
    bool clips = false;
    for (auto& c : o->components())
        if (c->enabled() && c->ClipsChildren()) clips = true;
    if (!clips) return false;
    const Transform* t = o->transform();
    const Vector3 local = t->InverseTransformPoint({world.x, world.y, t->position().z});
    return !t->rect().Contains(local.xy());
}

// The layer an object is drawn in: 0 the scene's, 1 over the GUI, 2 over all; the deepest
// layer of the object and its ancestors counts.
int LayerOf(const GameObject* o, int inherited) {
    int layer = inherited;
    for (auto& c : o->components()) {
        if (!c->enabled()) continue;
        if (c->DrawsOverAll()) return 2;
        if (c->DrawsOverGUI()) layer = std::max(layer, 1);
    }
    return layer;
}

// The topmost hit so far, and the layer it is drawn in.
struct Hit {
    GameObject* object = nullptr;
    int layer = 0;
};

// Draw order: the object, then its children in sibling order; the last hit is the topmost,
// except that what is drawn over the GUI is over the scene, and what is drawn over all over that.
// What a clipping object does not show cannot be hit: outside its rectangle none of its
// descendants is looked at.
void CollectHit(GameObject* o, Vector2 world, Hit& topmost, int layer) {
    if (!o->activeInHierarchy() || o->pendingDestroy()) return;
    layer = LayerOf(o, layer);
    for (auto& c : o->components()) {
        auto* target = dynamic_cast<const HitTarget*>(c.get());
        if (target && target->AcceptsHit(world)) {
            if (layer >= topmost.layer) topmost = {o, layer};
            break;
        }
    }
    if (HidesChildrenAt(o, world)) return;
    for (auto& child : o->children()) CollectHit(child.get(), world, topmost, layer);
}

// Handles rather than pointers: a handler may add components (or destroy objects) while the
// event goes round, and a destroyed one is then skipped.
std::vector<Handle<Component>> ComponentsOf(GameObject* o) {
    std::vector<Handle<Component>> out;
    out.reserve(o->components().size());
    for (auto& c : o->components()) out.emplace_back(c.get());
    return out;
}

// Sends the event to every active component of the object; true if one of them handles it.
template <class Send>
bool SendTo(GameObject* o, Send&& send) {
    if (!o) return false;
    bool handled = false;
    for (auto& h : ComponentsOf(o)) {
        Component* c = h.Get();
        if (!c || !c->isActiveAndEnabled()) continue;
        if (send(*c)) handled = true;
    }
    return handled;
}

// From the object upwards, the first one whose components handle the event (it has then
// received it); null when none does.
template <class Send>
GameObject* SendUpwards(GameObject* from, Send&& send) {
    Handle<GameObject> at = from;
    while (GameObject* o = at.Get()) {
        Handle<GameObject> parent = o->parent();
        if (SendTo(o, send)) return o;
        at = parent;
    }
    return nullptr;
}

bool IsTouch(int pointerId) { return pointerId != EventSystem::kMousePointer; }

}  // namespace

EventSystem& EventSystem::Get() {
    static EventSystem system;
    return system;
}

void EventSystem::QueueDown(int pointerId, Vector2 screen) {
    _input.queue.push_back({Kind::Down, pointerId, screen});
    Engine::Get().RequestFrame();
}

void EventSystem::QueueMove(int pointerId, Vector2 screen) {
    _input.queue.push_back({Kind::Move, pointerId, screen});
    Engine::Get().RequestFrame();
}

void EventSystem::QueueUp(int pointerId, Vector2 screen) {
    _input.queue.push_back({Kind::Up, pointerId, screen});
    Engine::Get().RequestFrame();
}

void EventSystem::Dispatch() {
    // The immediate-mode GUI's invisible buttons hear the raw input first.
    NotifyQueuedToRawObservers();
    // Input queued by a handler waits for the next frame.
    std::vector<Raw> queue;
    queue.swap(_input.queue);
    for (const Raw& r : queue) {
        switch (r.kind) {
            case Kind::Down: HandleDown(r.id, r.pos); break;
            case Kind::Move: HandleMove(r.id, r.pos); break;
            case Kind::Up: HandleUp(r.id, r.pos); break;
        }
    }
}

namespace {
Hit RaycastAt(Vector2 screen) {
    const Vector2 world = Camera::main().ScreenToWorldPoint({screen.x, screen.y, 0}).xy();
    Hit topmost;
    // The kept objects are drawn over the shown scene.
    for (Scene* scene : {World::Get().activeScene(), World::Get().keptScene()}) {
        if (!scene) continue;
        for (auto& root : scene->roots()) CollectHit(root.get(), world, topmost, 0);
    }
    return topmost;
}
}  // namespace

GameObject* EventSystem::RaycastTopmost(Vector2 screen) const { return RaycastAt(screen).object; }

bool EventSystem::CoversGuiAt(Vector2 screen) const { return RaycastAt(screen).layer > 0; }

bool EventSystem::IsPointerDown(int pointerId) const {
    auto it = _input.pointers.find(pointerId);
    return it != _input.pointers.end() && it->second.down;
}

void EventSystem::Reset() {
    _input = InputState{};
}

void EventSystem::Install() {
    // Engine::Reset drops every hook; removing an id it already dropped does nothing.
    if (_hook) Engine::Get().RemoveHook(_hook);
    _hook = Engine::Get().AddHook(FramePhase::Input, [this] {
        Input::BeginFrame();
        Dispatch();
    });
}

void EventSystem::UpdateHover(PointerState& st, Vector2 pos) {
    (void)pos;
    GameObject* old = st.hovered.Get();
    bool oldExited = false;
    auto exitOld = [&] {
        if (old && !oldExited) SendTo(old, [&](Component& c) { return Lifecycle::PointerExit(c, st.data); });
        oldExited = true;
    };
    std::vector<Handle<GameObject>> chain;  // the hit and its ancestors
    bool oldOnChain = false;
    for (GameObject* o = st.hitNow.Get(); o; o = o->parent()) {
        chain.emplace_back(o);
        if (o == old) oldOnChain = true;
    }
    // Whether an object handles enter is only known by sending it. Moving off the hovered object,
    // it hears its exit first; moving onto a child of it, the child is asked first and the old
    // object only leaves if the child takes the enter.
    if (!oldOnChain) exitOld();
    for (auto& h : chain) {
        GameObject* o = h.Get();
        if (!o) continue;
        if (o == old) return;  // still on the hovered object
        bool candidate = false;
        for (auto& c : o->components())
            if (c->isActiveAndEnabled() && c->Overrides(Component::kPointerEnter)) candidate = true;
        if (candidate && SendTo(o, [&](Component& c) { return Lifecycle::PointerEnter(c, st.data); })) {
            exitOld();
            st.hovered = o;
            return;
        }
    }
    exitOld();
    st.hovered.Reset();
}

void EventSystem::HandleDown(int id, Vector2 pos) {
    if (IsPointerDown(id)) HandleUp(id, _input.pointers[id].data.position);  // a lost release: end the old press first
    PointerState& st = _input.pointers[id];
    PointerEventData& d = st.data;
    d.pointerId = id;
    d.delta = st.seen ? pos - d.position : Vector2{};
    d.position = pos;
    d.pressPosition = pos;
    d.dragging = false;
    d.pointerPress.Reset();
    d.pointerDrag.Reset();
    st.seen = true;
    st.down = true;
    st.dragSearched = false;

    GameObject* hit = RaycastTopmost(pos);
    st.pressHit = hit;
    st.hitNow = hit;
    UpdateHover(st, pos);
    if (!st.pressHit) return;
    // A handler may look at pointerPress: it names the object being asked.
    Handle<GameObject> at = st.pressHit;
    while (GameObject* o = at.Get()) {
        Handle<GameObject> parent = o->parent();
        d.pointerPress = o;
        if (SendTo(o, [&](Component& c) { return Lifecycle::PointerDown(c, d); })) return;
        at = parent;
    }
    d.pointerPress.Reset();
}

void EventSystem::HandleMove(int id, Vector2 pos) {
    PointerState& st = _input.pointers[id];
    PointerEventData& d = st.data;
    d.pointerId = id;
    d.delta = st.seen ? pos - d.position : Vector2{};
    d.position = pos;
    st.seen = true;

    st.hitNow = RaycastTopmost(pos);
    UpdateHover(st, pos);
    if (!st.down) return;

    if (!d.dragging && Vector2::Distance(pos, d.pressPosition) > dragThreshold) d.dragging = true;
    if (!st.dragSearched) {
        // The drag target is found once per press, at its first movement.
        st.dragSearched = true;
        GameObject* target = SendUpwards(st.pressHit.Get(), [&](Component& c) { return Lifecycle::Drag(c, d); });
        d.pointerDrag = target;
        return;
    }
    if (GameObject* target = d.pointerDrag.Get()) SendTo(target, [&](Component& c) { return Lifecycle::Drag(c, d); });
}

void EventSystem::HandleUp(int id, Vector2 pos) {
    auto it = _input.pointers.find(id);
    if (it == _input.pointers.end() || !it->second.down) return;
    PointerState& st = it->second;
    PointerEventData& d = st.data;
    d.delta = pos - d.position;
    d.position = pos;
    st.down = false;

    GameObject* press = d.pointerPress.Get();
    GameObject* drag = d.pointerDrag.Get();
    if (press) SendTo(press, [&](Component& c) { return Lifecycle::PointerUp(c, d); });
    // The drag target ends its drag too (a scroll view under the button that took the press).
    if (drag && drag != press) SendTo(drag, [&](Component& c) { return Lifecycle::PointerUp(c, d); });

    d.pointerPress.Reset();
    d.pointerDrag.Reset();
    d.dragging = false;
    st.pressHit.Reset();
    st.dragSearched = false;

    if (IsTouch(id)) {
        // A lifted finger is nowhere: it leaves what it hovered.
        st.hitNow.Reset();
        UpdateHover(st, pos);
        _input.pointers.erase(id);
    } else {
        st.hitNow = RaycastTopmost(pos);
        UpdateHover(st, pos);
    }
}

}  // namespace engine
