/*
 * Drops just the shader reference; an image without material or shader is left alone.
 */
#include "app/CheckValidShader.h"

#include "engine/ui/Image.h"

void CheckValidShader::Start() {
    auto* image = GetComponent<engine::Image>();
    if (image && image->material && image->material->shader && !image->material->shader->isSupported)
        image->material->shader.reset();
}
