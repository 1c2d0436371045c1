#pragma once
// SettingsController is the settings panel: the sound switch with its on and off pictures, the
// rate button (opens the store page, through the gate as every link out does) and the privacy button (behind the parental gate).
#include <functional>
#include <memory>

#include "engine/core/Component.h"
#include "engine/io/Sprite.h"
#include "engine/ui/Image.h"

class SettingsController : public engine::Component {
public:
    engine::Handle<engine::Image> soundImage;
    std::shared_ptr<engine::Sprite> soundONImage;
    std::shared_ptr<engine::Sprite> soundOFFImage;

    void initSoundMode();
    void SwitchSoundMode();
    void RateAsClick();
    void ClickPrivacy();

    // The privacy page: the privacy host (a build setting) and the fixed path.
    static std::string PrivacyPageAddress();

protected:
    void Start() override;
};
