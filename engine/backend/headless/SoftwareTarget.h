#pragma once
// SoftwareTarget is a screen without a window: an SDL surface of a size in pixels with SDL's
// software renderer drawing into it, and the frame presenter on top. Opening or resizing it sets
// the engine's Screen to its size. Needs no video driver. Used by the headless backend, the tests
// and the benchmarks.
#include <memory>
#include <string>

#include "engine/backend/sdl/FramePresenter.h"
#include "engine/io/ImageDecoder.h"

struct SDL_Surface;
struct SDL_Renderer;

namespace engine {

class SoftwareTarget {
public:
    SoftwareTarget() = default;
    ~SoftwareTarget();
    SoftwareTarget(const SoftwareTarget&) = delete;
    SoftwareTarget& operator=(const SoftwareTarget&) = delete;

    // False with the reason in error when the surface or the renderer cannot be made.
    bool Open(int width, int height, std::string* error = nullptr);
    // A new surface of the new size; the renderer's caches start again, its settings and its
    // place in the engine's phases stay.
    bool Resize(int width, int height, std::string* error = nullptr);
    void Close();

    FramePresenter* presenter() const { return _presenter.get(); }
    SDL_Surface* surface() const { return _surface.get(); }
    // The pixel at (x, y) as 0xRRGGBB.
    uint32_t PixelAt(int x, int y) const;

private:
    SurfacePtr _surface;
    SDL_Renderer* _renderer = nullptr;
    std::unique_ptr<FramePresenter> _presenter;
};

}  // namespace engine
