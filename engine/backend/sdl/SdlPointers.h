#pragma once
// Mouse and finger events of SDL, turned into the event system's pointers. The window and the
// browser backends share it, so a finger means the same pointer on every platform.
#include <SDL.h>

namespace engine {

// Queues the pointer that `e` describes (left button, mouse motion, finger down, motion or up)
// with the event system, in screen pixels of `window`. Returns false for any other event, which
// the caller handles itself. Mouse events that SDL makes up from touches are dropped: the
// fingers already arrived as themselves.
bool QueuePointerEvent(const SDL_Event& e, SDL_Window* window);

}  // namespace engine
