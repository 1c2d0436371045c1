#pragma once
// EventSystem turns pointer input into events on objects. Mouse and touch fingers are pointers
// with ids; every finger is its own pointer, so two fingers drag two objects at once.
//  - A press goes to the topmost hittable graphic under the pointer (later siblings are on top),
//    or the nearest ancestor with a press handler; that object took the press.
//  - Drags go to the nearest object from the hit upwards with a drag handler (usually the one
//    that took the press; a button inside a scroll view lets the view take the drag).
//  - The release goes to the object that took the press.
//  - Enter fires when a pointer moves onto an object, pressed or not (touch: also at the press).
// Backends and tests queue raw pointer input; it is dispatched in the frame's input phase.
#include <functional>
#include <map>
#include <optional>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/input/PointerEventData.h"

namespace engine {

class GameObject;

class EventSystem {
public:
    static EventSystem& Get();
    static constexpr int kMousePointer = -1;
    // Screen pixels a pointer must move after a press before it counts as dragging.
    float dragThreshold = 10;

    // Raw input, in screen pixels. Queued, dispatched in the next input phase.
    void QueueDown(int pointerId, Vector2 screen);
    void QueueMove(int pointerId, Vector2 screen);
    void QueueUp(int pointerId, Vector2 screen);
    // Dispatches the queued input now (the engine's input phase calls it).
    void Dispatch();
    bool HasQueuedInput() const { return !_input.queue.empty(); }

    // The topmost hittable object under a screen point, or null. What is drawn over the
    // immediate-mode GUI (Component::DrawsOverGUI) is over the scenes, and what is drawn over all
    // (Component::DrawsOverAll) over that.
    GameObject* RaycastTopmost(Vector2 screen) const;
    // Whether the topmost hittable object there is drawn over the GUI (or over all): the GUI's
    // buttons under it do not hear a press there.
    bool CoversGuiAt(Vector2 screen) const;
    bool IsPointerDown(int pointerId) const;
    void Reset();

    // Called once at start-up: hooks Dispatch into the engine's input phase.
    void Install();

    // Raw pointer observers (the immediate-mode GUI's invisible buttons) hear the queued input,
    // in queue order, before it is dispatched to objects: NotifyQueuedToRawObservers hands it to
    // them; Dispatch calls it first.
    enum class RawKind { Down, Move, Up };
    using RawObserver = std::function<void(RawKind kind, int pointerId, Vector2 screen)>;
    int AddRawObserver(RawObserver observer) {
        _rawObservers.push_back({_nextRawObserver, std::move(observer)});
        return _nextRawObserver++;
    }
    void RemoveRawObserver(int id) {
        std::erase_if(_rawObservers, [id](const auto& o) { return o.first == id; });
    }
    void NotifyRawObservers(RawKind kind, int pointerId, Vector2 screen) const {
        auto observers = _rawObservers;  // an observer may remove itself
        for (auto& o : observers) o.second(kind, pointerId, screen);
    }
    void NotifyQueuedToRawObservers() const {
        if (_rawObservers.empty()) return;
        for (const Raw& r : _input.queue)
            NotifyRawObservers(r.kind == Kind::Down ? RawKind::Down : r.kind == Kind::Move ? RawKind::Move : RawKind::Up, r.id,
                               r.pos);
    }

private:
    enum class Kind { Down, Move, Up };
    struct Raw {
        Kind kind;
        int id;
        Vector2 pos;
    };
    struct PointerState {
        bool down = false;
        PointerEventData data;
        Handle<GameObject> hovered;
        Handle<GameObject> pressHit;  // the topmost hit at the press: drags are looked for from here
        Handle<GameObject> hitNow;    // the topmost hit at the latest position
        bool dragSearched = false;    // the drag target of this press has been looked for
        bool seen = false;            // has a position (for the first delta)
    };
    void HandleDown(int id, Vector2 pos);
    void HandleMove(int id, Vector2 pos);
    void HandleUp(int id, Vector2 pos);
    void UpdateHover(PointerState& st, Vector2 pos);

    // The input not yet dispatched and the pointers' states, in one record: Reset replaces it.
    // The observers and the engine hook are the wiring, which a reset keeps.
    struct InputState {
        std::vector<Raw> queue;
        std::map<int, PointerState> pointers;
    };
    InputState _input;
    std::vector<std::pair<int, RawObserver>> _rawObservers;
    int _nextRawObserver = 1;
    int _hook = 0;
};

}  // namespace engine
