/*
 * Tracks live objects in one process-wide table indexed by slot. Construction takes a freed slot
 * or appends one, destruction clears it and returns it to the free list, and both step its
 * generation. Find therefore answers just for the pair the living object was given.
 */
#include "engine/core/Object.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

namespace engine {
namespace {
std::string TypeName(const std::type_info& type) {
    int status = 0;
    // The demangler returns a malloc'd buffer, hence free as the deleter.
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
    return status == 0 && name ? name.get() : type.name();
}

struct SlotEntry {
    Object* object = nullptr;
    uint32_t generation = 0;
};
// Slot 0 is never used so that a default handle can never match.
std::vector<SlotEntry>& Table() {
    static std::vector<SlotEntry> table(1);
    return table;
}
std::vector<uint32_t>& FreeSlots() {
    static std::vector<uint32_t> slots;
    return slots;
}
}  // namespace

Object::Object() {
    auto& table = Table();
    auto& free = FreeSlots();
    if (!free.empty()) {
        _slot = free.back();
        free.pop_back();
    } else {
        _slot = static_cast<uint32_t>(table.size());
        table.push_back({});
    }
    SlotEntry& e = table[_slot];
    // A new slot goes from 0 to 1, its object's deletion makes it 2, and the next object there
    // gets 3. On wrap-around 0 is skipped, because handles take it as empty.
    e.generation += 1;
    if (e.generation == 0) e.generation = 1;
    e.object = this;
    _generation = e.generation;
}

Object::~Object() {
    auto& table = Table();
    SlotEntry& e = table[_slot];
    e.object = nullptr;
    e.generation += 1;  // every handle to this object now misses
    if (e.generation == 0) e.generation = 1;
    FreeSlots().push_back(_slot);
}

Object* Object::Find(uint32_t slot, uint32_t generation) {
    auto& table = Table();
    if (slot >= table.size()) return nullptr;
    const SlotEntry& e = table[slot];
    return (e.generation == generation) ? e.object : nullptr;
}

EmptyHandleError::EmptyHandleError(const std::type_info& type)
    : std::logic_error("empty Handle<" + TypeName(type) + "> dereferenced") {}

}  // namespace engine
