#pragma once
// Input holds the keys pressed during this frame. The backend queues key presses (Escape is the
// phone's back key); they are readable for the whole frame in which they were dispatched.
#include <set>
#include <vector>

namespace engine {

enum class KeyCode { Escape, F11, Back, Space, Return };

class Input {
public:
    static bool GetKeyDown(KeyCode key);
    // Back or Escape: the phone's back key and the desktop's Escape key are one.
    static bool BackPressed() { return GetKeyDown(KeyCode::Escape) || GetKeyDown(KeyCode::Back); }

    // Engine side.
    static void QueueKeyDown(KeyCode key);
    static void BeginFrame();  // moves the queued keys into this frame's set (input phase)
    static void Reset();

private:
    // The keys, in one record: Reset replaces it.
    struct State {
        std::vector<KeyCode> queued;
        std::set<KeyCode> down;
    };
    static inline State _state;
};

}  // namespace engine
