#include "engine/backend/sdl/SdlPointers.h"

#include <algorithm>
#include <climits>

#include "engine/core/Screen.h"
#include "engine/input/EventSystem.h"

namespace engine {

namespace {

// Window points to renderer pixels (they differ on high-density screens).
Vector2 ToPixels(SDL_Window* window, int x, int y) {
    int ww = 1, wh = 1;
    SDL_GetWindowSize(window, &ww, &wh);
    return {static_cast<float>(x) * Screen::width() / std::max(1, ww),
            static_cast<float>(y) * Screen::height() / std::max(1, wh)};
}

// SDL's finger ids are large and arbitrary; the mouse's pointer id is kept for the mouse.
int FingerPointer(SDL_FingerID id) {
    int p = static_cast<int>(id & 0x3fffffff);
    return p == EventSystem::kMousePointer ? INT_MAX : p;
}

}  // namespace

bool QueuePointerEvent(const SDL_Event& e, SDL_Window* window) {
    EventSystem& events = EventSystem::Get();
    switch (e.type) {
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) return true;
            if (e.type == SDL_MOUSEBUTTONDOWN)
                events.QueueDown(EventSystem::kMousePointer, ToPixels(window, e.button.x, e.button.y));
            else
                events.QueueUp(EventSystem::kMousePointer, ToPixels(window, e.button.x, e.button.y));
            return true;
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID) return true;
            events.QueueMove(EventSystem::kMousePointer, ToPixels(window, e.motion.x, e.motion.y));
            return true;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            // Normalised to the window (the page's canvas); its pixels are the screen's.
            const Vector2 p{e.tfinger.x * Screen::width(), e.tfinger.y * Screen::height()};
            const int id = FingerPointer(e.tfinger.fingerId);
            if (e.type == SDL_FINGERDOWN)
                events.QueueDown(id, p);
            else if (e.type == SDL_FINGERMOTION)
                events.QueueMove(id, p);
            else
                events.QueueUp(id, p);
            return true;
        }
        default: return false;
    }
}

}  // namespace engine
