#pragma once
// Image draws a picture (Sprite) in its object's rectangle, tinted by its colour. An override
// picture, when set, is drawn in place of the picture, which itself stays as the scene set it.
// An optional material names a shader that the device may report as unsupported.
#include <memory>
#include <string>

#include "engine/io/Sprite.h"
#include "engine/ui/Graphic.h"

namespace engine {

struct Shader {
    std::string name;
    bool isSupported = true;
};

struct Material {
    std::shared_ptr<Shader> shader;  // none: drawn plainly
};

class Image : public Graphic {
public:
    std::shared_ptr<Sprite> sprite;
    std::shared_ptr<Sprite> overrideSprite;
    std::shared_ptr<Material> material;
    bool preserveAspect = false;

    // The picture that is drawn: the override picture when set, else the picture.
    const std::shared_ptr<Sprite>& activeSprite() const { return overrideSprite ? overrideSprite : sprite; }
    // Sets the rectangle's size to the drawn picture's own size.
    void SetNativeSize();
};

}  // namespace engine
