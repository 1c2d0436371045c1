#include "engine/backend/sdl/PictureCache.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/device/Log.h"
#include "engine/io/Texture.h"

namespace engine {

namespace {
// A picture unused for this many frames gives its other sizes back.
constexpr int64_t kKeepFrames = 120;
constexpr int64_t kExactEvery = 30;
constexpr uint64_t kBucket = 1ull << 40;
constexpr uint64_t kNative = 1ull << 41;
}  // namespace

void TextureDeleter::operator()(SDL_Texture* texture) const { SDL_DestroyTexture(texture); }

PaintTexture MakePaintTexture(SDL_Renderer* renderer, SDL_Surface* surface) {
    // ARGB is what renderers take natively, and what the software blitter blends fast onto the
    // screen's XRGB; other layouts go through its slow per-pixel path.
    SurfacePtr converted;
    SDL_Surface* argb = surface;
    if (surface->format->format != SDL_PIXELFORMAT_ARGB8888) {
        converted.reset(SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0));
        argb = converted.get();
    }
    if (!argb) return {};
    PaintTexture out{TexturePtr(SDL_CreateTextureFromSurface(renderer, argb)), false};
    if (!out.texture) return {};
    bool opaque = true;
    SDL_LockSurface(argb);
    for (int y = 0; y < argb->h && opaque; ++y) {
        const Uint32* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(argb->pixels) + y * argb->pitch);
        for (int x = 0; x < argb->w; ++x)
            if ((row[x] >> 24) != 0xFF) {
                opaque = false;
                break;
            }
    }
    SDL_UnlockSurface(argb);
    out.opaque = opaque;
    SDL_SetTextureBlendMode(out.texture.get(), SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(out.texture.get(), SDL_ScaleModeLinear);
    return out;
}

int PictureCache::SvgBucket(float pixels) {
    // Four steps per octave (about 19 % apart), so a scale animation rasterises a picture a few
    // times at most, and every size is drawn at most 19 % smaller than rasterised.
    if (pixels <= 8) return 8;
    double steps = std::ceil(std::log2(pixels / 8.0) * 4.0 - 1e-9);
    return static_cast<int>(std::ceil(8.0 * std::pow(2.0, steps / 4.0) - 1e-6));
}

bool PictureCache::IsStepRaster(uint64_t raster) { return (raster & kBucket) != 0 && raster != kNative; }

uint64_t PictureCache::Choose(const std::shared_ptr<Texture>& texture, float drawnWidth, float drawnHeight, int64_t frame) {
    if (!texture) return 0;
    Entry& entry = _pictures[texture->version];
    if (entry.source.expired()) entry.source = texture;
    if (entry.failed) return 0;
    if (!texture->isSvg || texture->width <= 0 || texture->height <= 0) return kNative;
    auto use = [&](uint64_t key) {
        Sized& s = entry.sizes[key];
        s.lastUsed = frame;
        return key;
    };
    // At rest a picture is rasterised at exactly the size it is drawn, so it is copied pixel for
    // pixel. One whose size keeps changing (a scale animation) gets a new exact raster at most
    // every kExactEvery frames and in between the nearest larger step size.
    const int w = std::clamp(static_cast<int>(std::lround(drawnWidth)), 1, _maxTexture);
    const int h = std::clamp(static_cast<int>(std::lround(drawnHeight)), 1, _maxTexture);
    const uint64_t exactKey = (static_cast<uint64_t>(w) << 16) | static_cast<uint64_t>(h);
    if (entry.sizes.count(exactKey) || entry.lastExactRaster == 0 || frame - entry.lastExactRaster >= kExactEvery) {
        if (!entry.sizes.count(exactKey)) entry.lastExactRaster = frame;
        return use(exactKey);
    }
    const float longest = static_cast<float>(std::max(texture->width, texture->height));
    const float wanted = std::max(drawnWidth / texture->width, drawnHeight / texture->height) * longest;
    return use(kBucket | static_cast<uint64_t>(std::min(SvgBucket(wanted), _maxTexture)));
}

const PaintTexture* PictureCache::Native(Entry& entry, Texture& texture) {
    if (!entry.nativeTried) {
        entry.nativeTried = true;
        // Surface() logs once if the picture cannot be made.
        if (SDL_Surface* surface = texture.Surface()) {
            entry.native = MakePaintTexture(_renderer, surface);
            if (!entry.native) Log::Error("renderer: cannot make a texture of " + texture.path + ": " + SDL_GetError());
        }
        if (!entry.native) entry.failed = true;
    }
    return entry.native ? &entry.native : nullptr;
}

const PaintTexture* PictureCache::Get(const std::shared_ptr<Texture>& texture, uint64_t raster) {
    if (!texture || raster == 0) return nullptr;
    auto it = _pictures.find(texture->version);
    if (it == _pictures.end()) return nullptr;
    Entry& entry = it->second;
    if (raster == kNative) return Native(entry, *texture);
    auto s = entry.sizes.find(raster);
    if (s == entry.sizes.end()) return Native(entry, *texture);
    Sized& sized = s->second;
    if (!sized.tried) {
        sized.tried = true;
        int w, h;
        if (raster & kBucket) {
            const int bucket = static_cast<int>(raster & 0xffffffff);
            const float nw = static_cast<float>(texture->width), nh = static_cast<float>(texture->height);
            const float f = static_cast<float>(bucket) / std::max(nw, nh);
            w = std::max(1, static_cast<int>(std::lround(nw * f)));
            h = std::max(1, static_cast<int>(std::lround(nh * f)));
        } else {
            w = static_cast<int>(raster >> 16);
            h = static_cast<int>(raster & 0xffff);
        }
        SurfacePtr surface(texture->RasterizeSvg(w, h));
        if (surface) {
            sized.texture = MakePaintTexture(_renderer, surface.get());
            ++rasterised;
        }
    }
    // Fall back on the picture at its own size.
    return sized.texture ? &sized.texture : Native(entry, *texture);
}

void PictureCache::Sweep(int64_t frame) {
    for (auto it = _pictures.begin(); it != _pictures.end();) {
        Entry& p = it->second;
        if (p.source.expired()) {
            it = _pictures.erase(it);
            continue;
        }
        // Keep the latest size of each picture; the others go when they have not been drawn for a while.
        int64_t newest = 0;
        for (auto& [size, s] : p.sizes) newest = std::max(newest, s.lastUsed);
        for (auto s = p.sizes.begin(); s != p.sizes.end();) {
            if (s->second.lastUsed < newest && s->second.lastUsed < frame - kKeepFrames)
                s = p.sizes.erase(s);
            else
                ++s;
        }
        ++it;
    }
}

}  // namespace engine
