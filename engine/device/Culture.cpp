/*
 * Stores one culture name per thread; setting it on one thread leaves the others unchanged.
 */
#include "engine/device/Culture.h"

#include <utility>

namespace engine {

namespace {
thread_local std::string currentCulture;
}

void Culture::SetCurrentThreadCulture(std::string name) { currentCulture = std::move(name); }

std::string Culture::CurrentThreadCulture() { return currentCulture; }

}  // namespace engine
