#pragma once
// Component is a piece of behaviour or data on a GameObject. The object owns its components;
// the engine calls their lifecycle steps in the frame order of the engine:
//   Awake (once, when its object is first active; after the scene builder or template recipe
//   that made it has finished setting fields), OnEnable, Start (before its first Update),
//   FixedUpdate, Update, LateUpdate, OnGUI, OnDisable, OnDestroy,
// and the pointer and trigger handlers. A per-frame step or handler is called only if the
// component's class overrides it, which is read from the class when the component is added
// (see StepsOf), so an override that also calls the base version stays called.
#include <cstdint>
#include <exception>
#include <string>
#include <type_traits>
#include <utility>

#include "engine/core/Object.h"
#include "engine/time/Routine.h"

namespace engine {

class GameObject;
class Transform;
class Collider2D;
struct PointerEventData;

class Component : public Object {
public:
    Component() = default;
    ~Component() override;

    GameObject* gameObject() const { return _gameObject; }
    Transform* transform() const;

    bool enabled() const { return _enabled; }
    void SetEnabled(bool enabled);
    bool isActiveAndEnabled() const;

    template <class T>
    T* GetComponent() const;

    RoutineHandle StartRoutine(Routine routine);
    // Ends the routine; a handle of an ended or stopped routine does nothing.
    void StopRoutine(RoutineHandle handle);
    void StopAllRoutines();

    // Whether its per-frame steps may change anything now. The window loop sleeps while no
    // component needs frames (a still screen costs next to nothing on a battery); a component
    // that only reacts to input or to changes made by others says no when it is at rest.
    virtual bool NeedsFrames() const { return true; }
    // While enabled, this component's object clips its children (and itself) to its rectangle:
    // nothing of them is drawn outside it, and no press outside it reaches them.
    virtual bool ClipsChildren() const { return false; }
    // While enabled, this component's object is drawn, with everything under it, over the
    // immediate-mode GUI (a full-screen card, which a phone shows over everything the game
    // draws), and a press that lands on it reaches no GUI button.
    virtual bool DrawsOverGUI() const { return false; }
    // While enabled, this component's object is drawn, with everything under it, over everything
    // else of every scene, what is drawn over the GUI included (a modal panel such as the parental
    // gate, which must stay in front of any full-screen card), and it wins every hit test it is in.
    virtual bool DrawsOverAll() const { return false; }

    // The class name without its namespace, as the UI dump lists it ("ItemController").
    std::string TypeName() const;

    // Step flags, one bit per overridable per-frame step or handler.
    enum Step : uint32_t {
        kUpdate = 1u << 0,
        kFixedUpdate = 1u << 1,
        kLateUpdate = 1u << 2,
        kOnGUI = 1u << 3,
        kPointerDown = 1u << 4,
        kDrag = 1u << 5,
        kPointerUp = 1u << 6,
        kPointerEnter = 1u << 7,
        kTriggerExit = 1u << 8,
        kPointerExit = 1u << 9,
    };
    bool Overrides(Step step) const { return (_steps & step) != 0; }

protected:
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void FixedUpdate() {}
    virtual void LateUpdate() {}
    virtual void OnGUI() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnPointerDown(PointerEventData&) {}
    virtual void OnDrag(PointerEventData&) {}
    virtual void OnPointerUp(PointerEventData&) {}
    virtual void OnPointerEnter(PointerEventData&) {}
    virtual void OnPointerExit(PointerEventData&) {}
    virtual void OnTriggerExit2D(Collider2D&) {}

private:
    friend class GameObject;
    friend struct Lifecycle;
    GameObject* _gameObject = nullptr;
    uint32_t _steps = 0;  // set from the class by GameObject::AddComponent
    bool _enabled = true;
    bool _awoken = false;
    bool _started = false;
    bool _enableCalled = false;  // OnEnable ran and OnDisable has not yet
    bool _destroyed = false;
};

// The engine's access to the protected steps. Only engine code calls through it. An exception
// that escapes a step is logged as an exception and ends that step only, as the engine does for
// routines: one faulty component never stops the frame.
struct Lifecycle {
    static void Awake(Component& c);
    static void Enable(Component& c);
    static void Disable(Component& c);
    static void Start(Component& c);
    static void Update(Component& c) { Guard(c, "Update", [&] { c.Update(); }); }
    static void FixedUpdate(Component& c) { Guard(c, "FixedUpdate", [&] { c.FixedUpdate(); }); }
    static void LateUpdate(Component& c) { Guard(c, "LateUpdate", [&] { c.LateUpdate(); }); }
    static void OnGUI(Component& c) { Guard(c, "OnGUI", [&] { c.OnGUI(); }); }
    static void Destroy(Component& c);
    static bool awoken(const Component& c) { return c._awoken; }
    static bool started(const Component& c) { return c._started; }
    // Each returns false when the component's class has no such handler.
    static bool PointerDown(Component& c, PointerEventData& e) { return Call(c, Component::kPointerDown, "OnPointerDown", [&] { c.OnPointerDown(e); }); }
    static bool Drag(Component& c, PointerEventData& e) { return Call(c, Component::kDrag, "OnDrag", [&] { c.OnDrag(e); }); }
    static bool PointerUp(Component& c, PointerEventData& e) { return Call(c, Component::kPointerUp, "OnPointerUp", [&] { c.OnPointerUp(e); }); }
    static bool PointerEnter(Component& c, PointerEventData& e) { return Call(c, Component::kPointerEnter, "OnPointerEnter", [&] { c.OnPointerEnter(e); }); }
    static bool PointerExit(Component& c, PointerEventData& e) { return Call(c, Component::kPointerExit, "OnPointerExit", [&] { c.OnPointerExit(e); }); }
    static bool TriggerExit(Component& c, Collider2D& other) { return Call(c, Component::kTriggerExit, "OnTriggerExit2D", [&] { c.OnTriggerExit2D(other); }); }

    // Runs f; an exception is logged with the component and step it came from.
    template <class F>
    static void Guard(Component& c, const char* step, F&& f) {
        try {
            f();
        } catch (const std::exception& e) {
            LogException(c, step, e.what());
        } catch (...) {
            LogException(c, step, "unknown exception");
        }
    }

private:
    static void LogException(Component& c, const char* step, const char* what);
    template <class F>
    static bool Call(Component& c, uint32_t step, const char* name, F&& f) {
        if (!(c._steps & step)) return false;
        Guard(c, name, std::forward<F>(f));
        return true;
    }
};

// The steps a component class overrides, read from its type: a step counts when the class (or a
// base between it and Component) declares its own version, whatever that version calls. The
// probe derives from T to see its protected steps; a step declared private cannot be seen and
// fails to compile here (declare steps protected, as Component does).
template <class T>
struct StepsOf : T {
    template <class Member, class Base>
    static constexpr uint32_t If(Member, Base, Component::Step step) {
        return std::is_same_v<Member, Base> ? 0u : static_cast<uint32_t>(step);
    }
    static constexpr uint32_t value() {
        using V = void (Component::*)();
        using P = void (Component::*)(PointerEventData&);
        using C = void (Component::*)(Collider2D&);
        return If(&StepsOf::Update, V{}, Component::kUpdate) | If(&StepsOf::FixedUpdate, V{}, Component::kFixedUpdate) |
               If(&StepsOf::LateUpdate, V{}, Component::kLateUpdate) | If(&StepsOf::OnGUI, V{}, Component::kOnGUI) |
               If(&StepsOf::OnPointerDown, P{}, Component::kPointerDown) | If(&StepsOf::OnDrag, P{}, Component::kDrag) |
               If(&StepsOf::OnPointerUp, P{}, Component::kPointerUp) |
               If(&StepsOf::OnPointerEnter, P{}, Component::kPointerEnter) |
               If(&StepsOf::OnPointerExit, P{}, Component::kPointerExit) |
               If(&StepsOf::OnTriggerExit2D, C{}, Component::kTriggerExit);
    }
};

}  // namespace engine

#include "engine/core/GameObject.h"

template <class T>
T* engine::Component::GetComponent() const {
    return _gameObject ? _gameObject->GetComponent<T>() : nullptr;
}
