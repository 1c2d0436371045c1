/*
 * Keeps at most one wait running: Repeat stores period and action, cancels the old wait and starts
 * Wait, which calls the action.
 */
#include "ads/RepeatRequest.h"

#include "engine/device/Log.h"

void RepeatRequest::Repeat(int sec, std::function<void()> repeatFunc) {
    _sec = sec;
    // Refresh passes _repeatFunc itself; the by-value parameter is a copy, so this move loses
    // nothing.
    _repeatFunc = std::move(repeatFunc);
    Stop();
    _corout = StartRoutine(Wait(sec));
    _waiting = true;
}

engine::Routine RepeatRequest::Wait(int sec) {
    co_await engine::WaitForSeconds(static_cast<float>(sec));
    _waiting = false;
    engine::Log::Info("Repeat Request invoke method");
    // Read now, not at arming.
    if (_repeatFunc) {
        auto action = _repeatFunc;  // the action may arm this timer again
        action();
    }
}

void RepeatRequest::Stop() {
    if (_corout) StopRoutine(_corout);
    _corout = {};
    _waiting = false;
}

bool RepeatRequest::Refresh() {
    if (_sec == 0) return false;
    Repeat(_sec, _repeatFunc);
    return true;
}
