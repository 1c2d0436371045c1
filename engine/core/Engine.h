#pragma once
// Engine runs one frame in the engine's fixed order:
//   Start of new components (no event reaches a component that has not started) ->
//   platform events and pointer dispatch -> fixed steps (50 per second of game time) with
//   FixedUpdate and the routines waiting for one -> Start of new components -> Update ->
//   routines resumed -> LateUpdate -> scene drawn -> immediate-mode GUI passes -> present ->
//   destroyed objects removed -> a requested scene load carried out -> end-of-frame work.
// The backends (window or headless) and the subsystems (input, physics, drawing, GUI) plug into
// the phases through hooks; the core itself knows nothing of SDL.
#include <functional>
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

    // True when the next frame has visible work: something waits for a frame, input is queued,
    // a scene load or removal is pending. The window loop sleeps otherwise, until the next deadline.
    bool NeedsFrameNow() const;
    void RequestFrame() { _frameRequested = true; }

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
    bool _frameRequested = true;
};

}  // namespace engine
