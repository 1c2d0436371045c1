#pragma once
// Sprite is a picture as UI images use it: the whole of a texture. Loaded sprites are shared by
// every caller of the resource loader; the promotion client makes its own from downloaded textures.
#include <memory>
#include <string>

#include "engine/io/Texture.h"

namespace engine {

struct Sprite {
    std::shared_ptr<Texture> texture;
    std::string name;  // the resource path, without extension

    // Size in pixels of the texture (0 without one).
    float width() const { return texture ? static_cast<float>(texture->width) : 0.0f; }
    float height() const { return texture ? static_cast<float>(texture->height) : 0.0f; }
};

}  // namespace engine
