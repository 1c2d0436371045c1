#pragma once
// Object is the base of everything that lives in a scene (game objects and their components).
// Each object owns a slot in the object table; a Handle<T> names that slot with its generation,
// so a handle kept across frames reads empty once its object is gone instead of dangling.
#include <cstdint>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

namespace engine {

class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    uint32_t slot() const { return _slot; }
    uint32_t generation() const { return _generation; }

    // Looks up a live object by slot and generation; nullptr when that object has been deleted.
    static Object* Find(uint32_t slot, uint32_t generation);

private:
    uint32_t _slot;
    uint32_t _generation;
};

// Thrown when an empty handle is dereferenced: a fault of the caller, reported like any other
// exception (the step it came from is logged and the frame goes on) instead of a crash.
class EmptyHandleError : public std::logic_error {
public:
    explicit EmptyHandleError(const std::type_info& type);
};

// A generation-checked weak reference. It never owns; it reads empty once the object is deleted
// (at the end of the frame in which it was destroyed).
template <class T>
class Handle {
public:
    Handle() = default;
    Handle(std::nullptr_t) {}
    Handle(T* object) {
        if (object) {
            _slot = object->slot();
            _generation = object->generation();
        }
    }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Handle(const Handle<U>& other) : Handle(static_cast<T*>(other.Get())) {}

    T* Get() const {
        if (_generation == 0) return nullptr;
        return static_cast<T*>(Object::Find(_slot, _generation));
    }
    // Dereferencing an empty handle throws EmptyHandleError naming T; test it first (`if (h)`)
    // where empty is a case the caller expects.
    T* operator->() const { return Checked(); }
    T& operator*() const { return *Checked(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool operator==(const Handle& o) const { return _slot == o._slot && _generation == o._generation; }
    bool operator==(const T* p) const { return Get() == p; }
    void Reset() { _slot = 0; _generation = 0; }

private:
    T* Checked() const {
        T* object = Get();
        if (!object) throw EmptyHandleError(typeid(T));
        return object;
    }
    uint32_t _slot = 0;
    uint32_t _generation = 0;  // 0 never names a live object
};

}  // namespace engine
