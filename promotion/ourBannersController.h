#pragma once
// ourBannersController marks where the maker's own banners are laid out; it has no behaviour.
#include "engine/core/Component.h"

class ourBannersController : public engine::Component {
public:
    bool NeedsFrames() const override { return false; }
};
