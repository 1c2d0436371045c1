#pragma once
// InterstitialBannerController is the full-screen overlay that shows the maker's full-screen
// promotion (or a default picture for the device language) where the ad scheduler would show a
// network interstitial. While it is up the game is paused (time scale 0), the sound is muted and
// the banners are hidden; a close button appears after waitShowCloseBtn seconds of real time, or
// at once on a tap on the picture, which also opens the link. Its destruction, however it comes,
// brings sound (if it was on) and time back. Made from its template, whose root is tagged
// "InterstitialBanner".
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Prefab.h"
#include "engine/device/Device.h"
#include "engine/io/Sprite.h"
#include "engine/time/Routine.h"
#include "engine/ui/Image.h"

class InterstitialBannerController : public engine::Component {
public:
    struct imageLocalize {
        std::vector<engine::SystemLanguage> _language;
        std::shared_ptr<engine::Sprite> img;
    };

    std::shared_ptr<engine::Sprite> texture;
    std::string url;
    int32_t waitShowCloseBtn = 3;
    bool soundsOn = false;
    engine::Handle<engine::GameObject> closeBtn;
    engine::Handle<engine::Image> image;
    std::vector<imageLocalize> _imagesLocalize;
    std::shared_ptr<engine::Sprite> defaultImg;
    std::string defaultUrlAndroid;
    std::string defaultUrlIOS;  // not read on this platform

    void ini();
    void ini(std::shared_ptr<engine::Sprite> texture, const std::string& url);
    void click();
    void Destroy();
    const std::string& getDefaultUrl() const { return defaultUrlAndroid; }
    std::shared_ptr<engine::Sprite> getDefaultImg() const;

    // Makes the overlay from its template and starts it with the cached full-screen promotion
    // when it has a picture and a link, else with its defaults: what the ad scheduler does when
    // it shows the maker's promotion.
    static engine::GameObject* ShowFromTemplate(const engine::PrefabRef& prefab);
    // Starts a just-made overlay that way.
    static void IniFromPromotion(engine::GameObject& overlay);

    // A full-screen card: over the GUI's banner strip too.
    bool DrawsOverGUI() const override { return true; }

protected:
    void Awake() override;
    void Start() override;
    void LateUpdate() override;
    bool NeedsFrames() const override;
    void OnDestroy() override;

private:
    // Fits the picture to the screen of the moment; again whenever the screen changes.
    void Fit();
    engine::Vector2 _closeOffset;
    engine::Vector2 _layoutSize;         // the picture's size as the template lays it out
    engine::Vector2 _fittedTo{-1, -1};   // the screen (in world units) of the last fit
    void PlayInterstitial();
    void showCloseBtn();
    engine::Routine wait(std::function<void()> completion);
};
