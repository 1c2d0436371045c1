#pragma once
// CheckValidShader sits on image objects: at start it clears a material shader that the
// device cannot run, so the image is drawn plainly instead of not at all.
#include "engine/core/Component.h"

class CheckValidShader : public engine::Component {
protected:
    void Start() override;
};
