#pragma once
// Time is the engine's clock as the game sees it: scaled and unscaled frame time, the time
// scale, the real-time clock since start and the frame count. Its source is injected: the real
// clock in the game, a manual clock in tests and headless runs, so pausing and tests work everywhere.
#include <cstdint>
#include <functional>
#include <memory>

namespace engine {

// Where real time comes from. Now() is seconds since an arbitrary start and never goes back.
class Clock {
public:
    virtual ~Clock() = default;
    virtual double Now() = 0;
};

// Reads the system's steady clock.
class SystemClock : public Clock {
public:
    SystemClock();
    double Now() override;

private:
    double _origin;
};

// Advances only when told: each frame of a headless run adds exactly 1/60 s.
class ManualClock : public Clock {
public:
    double Now() override { return _now; }
    void Advance(double seconds) { _now += seconds; }

private:
    double _now = 0;
};

class Time {
public:
    static float deltaTime() { return static_cast<float>(_s.deltaTime); }
    static float unscaledDeltaTime() { return static_cast<float>(_s.unscaledDeltaTime); }
    static float timeScale() { return _s.timeScale; }
    static void SetTimeScale(float scale) { _s.timeScale = scale < 0 ? 0 : scale; }
    // Game time: the sum of scaled frame times. Stands still at time scale 0.
    static double time() { return _s.time; }
    // The sum of unscaled frame times.
    static double unscaledTime() { return _s.unscaledTime; }
    // Seconds of the clock since the engine started, read now (not at the frame's start).
    static double realtimeSinceStartup();
    static int64_t frameCount() { return _s.frameCount; }
    static constexpr float fixedDeltaTime() { return 0.02f; }
    static int targetFrameRate() { return _s.targetFrameRate; }
    static void SetTargetFrameRate(int fps) { _s.targetFrameRate = fps; }
    // A frame time above this is cut, so a stall (a debugger, a dragged window) is not one huge step.
    // Time the loop spent asleep on purpose is not cut (see AddSleep).
    static constexpr double maximumDeltaTime() { return 1.0 / 3.0; }
    // Seconds of the clock since the current frame began.
    static double sinceFrameStart();

    // Engine side: the clock, and the step at the start of each frame.
    static void SetClock(std::shared_ptr<Clock> clock);
    static Clock& clock();
    static void BeginFrame();
    // The loop slept this long since the last frame because nothing needed one. The next frame
    // counts it in full: a routine waiting 6 s of game time on a still screen is due after 6 s
    // of real time, however long each sleep was.
    static void AddSleep(double seconds);
    static void Reset();

private:
    struct State {
        double deltaTime = 0, unscaledDeltaTime = 0, time = 0, unscaledTime = 0;
        double lastNow = 0, startNow = 0, asleep = 0;
        float timeScale = 1;
        int64_t frameCount = 0;
        int targetFrameRate = -1;
        bool started = false;
    };
    static State _s;
    static std::shared_ptr<Clock> _clock;
};

}  // namespace engine
