/*
 * Runs a component's lifecycle hooks and ties its routines to its lifetime. Each Lifecycle step
 * tests and sets its flag before calling the hook through Guard, so a nested call for the same
 * step returns at once. Enabling waits for Awake, and Destroy disables first, so OnDisable
 * precedes OnDestroy.
 */
#include "engine/core/Component.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <typeinfo>

#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/device/Log.h"

namespace engine {

// Runs no hooks, as virtual calls no longer reach the derived class here; Lifecycle::Destroy must
// come earlier for those.
Component::~Component() {
    RoutineScheduler::Instance().StopAll(this);
    World::Get().Unregister(this);
}

Transform* Component::transform() const { return _gameObject ? _gameObject->transform() : nullptr; }

void Component::SetEnabled(bool enabled) {
    if (_enabled == enabled) return;
    _enabled = enabled;
    // On an inactive or not yet awoken component only the flag changes.
    if (!_gameObject || !_gameObject->activeInHierarchy() || !_awoken) return;
    if (enabled)
        Lifecycle::Enable(*this);
    else
        Lifecycle::Disable(*this);
}

bool Component::isActiveAndEnabled() const { return _enabled && _gameObject && _gameObject->activeInHierarchy(); }

RoutineHandle Component::StartRoutine(Routine routine) {
    Handle<Component> self = this;
    // The second lambda dereferences the handle and the game object, so it needs both alive.
    RoutineOwner owner{this, [self] { return static_cast<bool>(self); },
                       [self] { return self->TypeName() + " on " + self->gameObject()->Path(); }};
    return RoutineScheduler::Instance().Start(std::move(owner), std::move(routine));
}

void Component::StopRoutine(RoutineHandle handle) { RoutineScheduler::Instance().Stop(handle); }

void Component::StopAllRoutines() { RoutineScheduler::Instance().StopAll(this); }

std::string Component::TypeName() const {
    const char* mangled = typeid(*this).name();
    int status = 0;
    // __cxa_demangle returns malloc'ed memory, hence std::free as the deleter.
    std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
    std::string name = (status == 0 && demangled) ? demangled.get() : mangled;
    // Keeps what follows the last "::", so engine::Foo becomes Foo.
    auto colon = name.rfind("::");
    if (colon != std::string::npos) name = name.substr(colon + 2);
    return name;
}

void Lifecycle::LogException(Component& c, const char* step, const char* what) {
    std::string where = c.TypeName() + "." + step;
    if (c.gameObject()) where += " on " + c.gameObject()->Path();
    Log::Exception(what, where);
}

void Lifecycle::Awake(Component& c) {
    if (c._awoken) return;
    c._awoken = true;
    Guard(c, "Awake", [&] { c.Awake(); });
}

void Lifecycle::Enable(Component& c) {
    if (c._enableCalled || !c._awoken) return;
    c._enableCalled = true;
    Guard(c, "OnEnable", [&] { c.OnEnable(); });
}

void Lifecycle::Disable(Component& c) {
    if (!c._enableCalled) return;
    c._enableCalled = false;
    Guard(c, "OnDisable", [&] { c.OnDisable(); });
}

void Lifecycle::Start(Component& c) {
    if (c._started) return;
    c._started = true;
    Guard(c, "Start", [&] { c.Start(); });
}

void Lifecycle::Destroy(Component& c) {
    if (c._destroyed) return;
    c._destroyed = true;
    Disable(c);
    // Coming after Disable, this also stops routines that OnDisable started.
    RoutineScheduler::Instance().StopAll(&c);
    // A component that never awoke gets no OnDestroy.
    if (c._awoken) Guard(c, "OnDestroy", [&] { c.OnDestroy(); });
}

}  // namespace engine
