#pragma once
// Component is a piece of behaviour or data on a GameObject. The object owns its components;
// the engine calls their lifecycle steps in the frame order of the engine:
//   Awake (once, when its object is first active; after the scene builder or template recipe
//   that made it has finished setting fields), OnEnable, Start (before its first Update),
//   FixedUpdate, Update, LateUpdate, OnGUI, OnDisable, OnDestroy,
// and the pointer and trigger handlers. A step is called only if the component overrides it:
// the base versions note that they were reached and the engine stops calling them.
#include <cstdint>
#include <exception>
#include <string>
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

    // The class name without its namespace, as the UI dump lists it ("ItemController").
    std::string TypeName() const;

    // Step flags, one bit per overridable step.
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
    virtual void Update() { _steps &= ~kUpdate; }
    virtual void FixedUpdate() { _steps &= ~kFixedUpdate; }
    virtual void LateUpdate() { _steps &= ~kLateUpdate; }
    virtual void OnGUI() { _steps &= ~kOnGUI; }
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnPointerDown(PointerEventData&) { _steps &= ~kPointerDown; }
    virtual void OnDrag(PointerEventData&) { _steps &= ~kDrag; }
    virtual void OnPointerUp(PointerEventData&) { _steps &= ~kPointerUp; }
    virtual void OnPointerEnter(PointerEventData&) { _steps &= ~kPointerEnter; }
    virtual void OnPointerExit(PointerEventData&) { _steps &= ~kPointerExit; }
    virtual void OnTriggerExit2D(Collider2D&) { _steps &= ~kTriggerExit; }

private:
    friend class GameObject;
    friend struct Lifecycle;
    GameObject* _gameObject = nullptr;
    uint32_t _steps = ~0u;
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
    // Each returns false when the component turned out not to handle the event.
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
        return (c._steps & step) != 0;
    }
};

}  // namespace engine

#include "engine/core/GameObject.h"

template <class T>
T* engine::Component::GetComponent() const {
    return _gameObject ? _gameObject->GetComponent<T>() : nullptr;
}
