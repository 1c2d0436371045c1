/*
 * Key presses wait in a queue until BeginFrame makes them the frame's set, so one queued after it
 * is first seen next frame.
 */
#include "engine/input/Input.h"

#include "engine/core/Engine.h"

namespace engine {

bool Input::GetKeyDown(KeyCode key) { return _state.down.count(key) != 0; }
void Input::QueueKeyDown(KeyCode key) {
    _state.queued.push_back(key);
    Engine::Get().RequestFrame();
}

void Input::BeginFrame() {
    _state.down.clear();
    for (KeyCode k : _state.queued) _state.down.insert(k);
    _state.queued.clear();
}

void Input::Reset() { _state = State{}; }

}  // namespace engine
