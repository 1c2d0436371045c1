#pragma once
// Owners of SDL objects, so every path that leaves a scope frees what it made.
#include <memory>

#include "engine/io/ImageDecoder.h"  // SurfacePtr

struct SDL_Texture;
struct SDL_Renderer;

namespace engine {

struct TextureDeleter {
    void operator()(SDL_Texture* texture) const;
};
using TexturePtr = std::unique_ptr<SDL_Texture, TextureDeleter>;

// A texture of the renderer with what the painter knows of its pixels.
struct PaintTexture {
    TexturePtr texture;
    bool opaque = false;  // no transparent pixel: copied rather than blended when drawn upright
    explicit operator bool() const { return texture != nullptr; }
};

// An ARGB texture made from a surface (which stays the caller's); empty on failure.
PaintTexture MakePaintTexture(SDL_Renderer* renderer, SDL_Surface* surface);

}  // namespace engine
