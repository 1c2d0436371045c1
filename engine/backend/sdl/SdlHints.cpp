#include "engine/backend/sdl/SdlHints.h"

#include <SDL.h>

#include <cstdlib>

#include "engine/device/Device.h"

namespace engine {

void SetSdlHints(SdlUse use) {
    const ProgramIdentity& program = Device::program();
    if (!program.title.empty()) SDL_SetHint(SDL_HINT_APP_NAME, program.title.c_str());
    // The desktop matches the window to its menu entry (and so to its icon) by this class.
    if (!program.applicationId.empty()) {
        setenv("SDL_VIDEO_X11_WMCLASS", program.applicationId.c_str(), 0);
        setenv("SDL_VIDEO_WAYLAND_WMCLASS", program.applicationId.c_str(), 0);
    }
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    // Touches come as fingers; the mouse is not turned into a finger.
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    if (use == SdlUse::Headless) {
        // Nothing here opens a display or a sound device; should anything ask, it gets the stubs.
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
    }
}

}  // namespace engine
