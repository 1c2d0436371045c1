#pragma once
// ShowBannerCntr asks for the banner while its object is enabled: put on a screen that should
// show the banner while it is up. Enabling asks the ad front end for the banner and disabling
// hides it (what the application controller's ShowBanner and HideBanner forward to).
#include "engine/core/Component.h"

class ShowBannerCntr : public engine::Component {
public:
    bool NeedsFrames() const override { return false; }

protected:
    void OnEnable() override;
    void OnDisable() override;
};
