#include "engine/input/Input.h"

#include "engine/core/Engine.h"

namespace engine {

bool Input::GetKeyDown(KeyCode key) { return _down.count(key) != 0; }
void Input::QueueKeyDown(KeyCode key) {
    _queued.push_back(key);
    Engine::Get().RequestFrame();
}

void Input::BeginFrame() {
    _down.clear();
    for (KeyCode k : _queued) _down.insert(k);
    _queued.clear();
}

void Input::Reset() {
    _queued.clear();
    _down.clear();
}

}  // namespace engine
