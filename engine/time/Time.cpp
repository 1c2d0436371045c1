/*
 * Turns readings of one replaceable clock into frame times, all kept in one static state.
 * BeginFrame takes the step since lastNow and adds it to the totals; AddSleep, called before it,
 * says how much of that step must not be cut. Without a clock set, the first use makes a
 * SystemClock.
 */
#include "engine/time/Time.h"

#include <algorithm>
#include <chrono>

namespace engine {

Time::State Time::_s;
std::shared_ptr<Clock> Time::_clock;

// Now() subtracts _origin, so it must be 0 for this first reading.
SystemClock::SystemClock() : _origin(0) { _origin = Now(); }

double SystemClock::Now() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count() - _origin;
}

void Time::SetClock(std::shared_ptr<Clock> clock) {
    _clock = std::move(clock);
    // The engine starts when its clock is set: the first frame's time is counted from here.
    _s.startNow = _s.lastNow = _clock->Now();
    _s.started = true;
}

Clock& Time::clock() {
    if (!_clock) SetClock(std::make_shared<SystemClock>());
    return *_clock;
}

double Time::realtimeSinceStartup() { return clock().Now() - _s.startNow; }

double Time::sinceFrameStart() { return std::max(0.0, clock().Now() - _s.lastNow); }

void Time::AddSleep(double seconds) {
    if (seconds > 0) _s.asleep += seconds;
}

void Time::BeginFrame() {
    double now = clock().Now();
    const double elapsed = std::max(0.0, now - _s.lastNow);
    const double asleep = std::min(_s.asleep, elapsed);
    // Only waking time is cut: 6.5 s elapsed with 6 s asleep gives min(0.5, 1/3) + 6 = 6.33 s.
    double dt = std::min(elapsed - asleep, maximumDeltaTime()) + asleep;
    _s.asleep = 0;
    _s.lastNow = now;
    _s.unscaledDeltaTime = dt;
    _s.deltaTime = dt * _s.timeScale;
    _s.unscaledTime += dt;
    _s.time += _s.deltaTime;
    _s.frameCount += 1;
}

void Time::Reset() {
    _s = State{};
    _clock.reset();
}

}  // namespace engine
