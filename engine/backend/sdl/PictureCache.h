#pragma once
// PictureCache keeps the renderer's textures of pictures, keyed by the picture's identity: a
// PNG or JPEG once at its own size; an SVG rasterised again at the size it is drawn so it stays
// sharp (while a size keeps changing, at one of a few sizes per octave, with an exact raster at
// most every 30 frames), and at its own size should that fail. Choosing a raster is bookkeeping
// done every frame; the raster itself is made when the picture is painted.
#include <cstdint>
#include <memory>
#include <unordered_map>

#include "engine/backend/sdl/SdlOwners.h"

struct SDL_Renderer;

namespace engine {

class Texture;

class PictureCache {
public:
    explicit PictureCache(SDL_Renderer* renderer, int maxTexture) : _renderer(renderer), _maxTexture(maxTexture) {}

    // Which raster of the picture this frame draws at a size in pixels; 0 when it cannot be drawn.
    uint64_t Choose(const std::shared_ptr<Texture>& texture, float drawnWidth, float drawnHeight, int64_t frame);
    // The chosen raster, made now if it is not there yet; null when it cannot be made.
    const PaintTexture* Get(const std::shared_ptr<Texture>& texture, uint64_t raster);
    // Pictures gone give their textures back; unused sizes go after a while.
    void Sweep(int64_t frame);
    void Clear() { _pictures.clear(); }

    // Rounds a changing drawn size up to the step sizes SVG pictures are rasterised at meanwhile.
    static int SvgBucket(float pixels);
    // The raster is one of those step sizes, not the exact size (it is replaced within a while).
    static bool IsStepRaster(uint64_t raster);

    int rasterised = 0;  // SVG rasters made (counted by whoever reads it)

private:
    struct Sized {
        PaintTexture texture;
        int64_t lastUsed = 0;
        bool tried = false;
    };
    struct Entry {
        std::weak_ptr<Texture> source;
        PaintTexture native;
        bool nativeTried = false;
        bool failed = false;
        std::unordered_map<uint64_t, Sized> sizes;  // SVG: by exact size or by size step
        int64_t lastExactRaster = 0;
    };
    const PaintTexture* Native(Entry& entry, Texture& texture);

    SDL_Renderer* _renderer;
    int _maxTexture;
    std::unordered_map<uint64_t, Entry> _pictures;
};

}  // namespace engine
