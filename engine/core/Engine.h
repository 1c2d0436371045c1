#pragma once
// Engine runs one frame in the engine's fixed order:
//   Start of new components (no event reaches a component that has not started) ->
//   platform events and pointer dispatch -> fixed steps (50 per second of game time) with
//   FixedUpdate and the routines waiting for one -> Start of new components -> Update ->
//   routines resumed -> LateUpdate -> the scene walked into a draw list -> immediate-mode GUI
//   passes, their commands appended -> present (painted unless the list equals the last one) ->
//   destroyed objects removed -> a requested scene load carried out -> end-of-frame work.
// The backends (window or headless) and the subsystems (input, physics, drawing, GUI) plug into
// the phases through hooks; the core itself knows nothing of SDL.
#include <atomic>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace engine {

enum class FramePhase { Input, FixedStep, Draw, GuiBegin, GuiEnd, Present, EndOfFrame };

class Engine {
public:
    static Engine& Get();

    using Hook = std::function<void()>;
    int AddHook(FramePhase phase, Hook hook);
    void RemoveHook(int id);

    void RunFrame();
    // Runs the hooks of one phase (the GUI system runs passes outside frames for tests too).
    void RunPhase(FramePhase phase);

    // The one rule for whether a frame is needed. Zero: now (a frame was requested, input came,
    // a routine waits for a frame, a fixed step or a condition, a scene load or removal is
    // pending, or a component that steps every frame is not at rest). Otherwise the real seconds
    // until the earliest timed routine is due (game time converted at the current time scale),
    // or none when nothing is due: the screen stays as it is until something asks.
    std::optional<double> NextFrameIn() const;
    bool NeedsFrameNow() const;
    // Why a frame is needed now, for logs and tests ("" when none is).
    std::string FrameReason() const;
    // Asks for a frame. Safe from any thread (the mixer's, a worker's): the waker then wakes a
    // sleeping loop.
    void RequestFrame();
    void SetWaker(std::function<void()> waker) { _waker = std::move(waker); }

    void Reset();

private:
    void StartComponents();
    struct Entry {
        int id;
        FramePhase phase;
        Hook hook;
    };
    std::vector<Entry> _hooks;
    int _nextId = 1;
    double _fixedTime = 0;
    std::atomic<bool> _frameRequested{true};
    std::function<void()> _waker;
};

}  // namespace engine
