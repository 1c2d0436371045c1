/*
 * Keeps one process-wide count of held tokens behind a mutex: Begin raises it, a token's Release
 * lowers it, and the drop to zero wakes whoever sits in WaitIdleUntil.
 */
#include "engine/time/OutsideWork.h"

#include <condition_variable>
#include <mutex>

namespace engine {

namespace {
struct Count {
    std::mutex mutex;
    std::condition_variable idle;
    int running = 0;
};
// Never destroyed: a worker may still end its work while the process ends.
Count& C() {
    static Count* count = new Count;
    return *count;
}
}  // namespace

OutsideWork::Token OutsideWork::Begin() {
    Count& c = C();
    std::lock_guard lock(c.mutex);
    ++c.running;
    Token token;
    token._held = true;
    return token;
}

void OutsideWork::Token::Release() {
    if (!_held) return;
    // Cleared before the count goes down, so a second Release, or the destructor after an explicit
    // one, does not lower it twice.
    _held = false;
    Count& c = C();
    std::lock_guard lock(c.mutex);
    if (--c.running == 0) c.idle.notify_all();
}

int OutsideWork::inFlight() {
    Count& c = C();
    std::lock_guard lock(c.mutex);
    return c.running;
}

void OutsideWork::WaitIdleUntil(std::chrono::steady_clock::time_point until) {
    Count& c = C();
    std::unique_lock lock(c.mutex);
    c.idle.wait_until(lock, until, [&] { return c.running == 0; });
}

}  // namespace engine
