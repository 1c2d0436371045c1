#include "engine/ui/Image.h"

#include "engine/core/Transform.h"

namespace engine {

void Image::SetNativeSize() {
    const auto& shown = activeSprite();
    if (!shown || !shown->texture) return;
    // One picture pixel is one canvas unit.
    transform()->SetSize({shown->width(), shown->height()});
}

}  // namespace engine
