/*
 * Holds the surface, the software renderer that draws into it and the presenter that uses the
 * renderer, made in that order and released in reverse. Open closes what was there before, and
 * Resize is an Open that carries the presenter's settings over. PixelAt asks the presenter to
 * paint before it reads.
 */
#include "engine/backend/headless/SoftwareTarget.h"

#include <SDL.h>

#include "engine/core/Screen.h"

namespace engine {

SoftwareTarget::~SoftwareTarget() { Close(); }

void SoftwareTarget::Close() {
    _presenter.reset();  // its textures go before the renderer
    if (_renderer) SDL_DestroyRenderer(_renderer);
    _renderer = nullptr;
    _surface.reset();
}

bool SoftwareTarget::Open(int width, int height, std::string* error) {
    Close();
    _surface.reset(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGB888));
    if (_surface) _renderer = SDL_CreateSoftwareRenderer(_surface.get());
    if (!_surface || !_renderer) {
        // The message is built before Close, whose own SDL calls could change what SDL_GetError
        // returns.
        if (error) *error = std::string("cannot make a ") + std::to_string(width) + "x" + std::to_string(height) +
                            " software screen: " + SDL_GetError();
        Close();
        return false;
    }
    _presenter = std::make_unique<FramePresenter>(_renderer);
    Screen::Set(width, height);
    return true;
}

bool SoftwareTarget::Resize(int width, int height, std::string* error) {
    // The frame presenter keeps its settings and hooks across the new target.
    FramePresenter* old = _presenter.get();
    if (!old) return Open(width, height, error);
    Color background = old->backgroundColor;
    bool capture = old->captureFrames, everyFrame = old->paintEveryFrame;
    auto present = old->present;
    const bool installed = old->installed();
    // Open destroys the old presenter, so all that is kept was copied above and old must not be
    // used from here on. On failure the target stays closed.
    if (!Open(width, height, error)) return false;
    if (installed) _presenter->Install();
    _presenter->backgroundColor = background;
    _presenter->captureFrames = capture;
    _presenter->paintEveryFrame = everyFrame;
    _presenter->present = present;
    return true;
}

uint32_t SoftwareTarget::PixelAt(int x, int y) const {
    if (!_surface || x < 0 || y < 0 || x >= _surface->w || y >= _surface->h) return 0;
    if (_presenter) _presenter->PaintNow();
    SDL_LockSurface(_surface.get());
    // Rows are pitch bytes apart and a pixel takes 4: with a pitch of 256, (3, 2) lies at byte 2 *
    // 256 + 3 * 4 = 524.
    Uint32 p = *reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(_surface->pixels) + y * _surface->pitch + x * 4);
    SDL_UnlockSurface(_surface.get());
    Uint8 r, g, b;
    SDL_GetRGB(p, _surface->format, &r, &g, &b);
    return (static_cast<uint32_t>(r) << 16) | (static_cast<uint32_t>(g) << 8) | b;
}

}  // namespace engine
