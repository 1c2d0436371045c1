/*
 * Runs the full-screen promotion card over a paused game. An ini overload picks the picture and
 * link and enters PlayInterstitial, which hides the ad banner, mutes the sound and starts the
 * timer for the close button. Start copies the picture into the image, so ini has to come first,
 * as it does in ShowFromTemplate. Awake records the template's sizes before Fit changes them, and
 * LateUpdate fits again when the visible area differs from the last one. OnDestroy reads the
 * soundsOn flag that PlayInterstitial stored.
 */
#include "promotion/InterstitialBannerController.h"

#include <algorithm>

#include "ads/AdsController.h"
#include "engine/core/Camera.h"
#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"
#include "engine/core/Transform.h"
#include "engine/device/Log.h"
#include "engine/time/Time.h"
#include "promotion/BannerController.h"
#include "promotion/MoreGamesController.h"
#include "promotion/OutsideLink.h"
#include "sound/MusicSoundController.h"

// The first entry that lists the device language wins, even if a later one lists it too; its
// picture is returned as it is, null included. defaultImg serves languages that no entry names.
std::shared_ptr<engine::Sprite> InterstitialBannerController::getDefaultImg() const {
    const engine::SystemLanguage language = engine::Device::systemLanguage();
    for (const imageLocalize& entry : _imagesLocalize)
        if (std::find(entry._language.begin(), entry._language.end(), language) != entry._language.end()) return entry.img;
    return defaultImg;
}

void InterstitialBannerController::ini() {
    url = getDefaultUrl();
    texture = getDefaultImg();
    PlayInterstitial();
}

void InterstitialBannerController::ini(std::shared_ptr<engine::Sprite> picture, const std::string& link) {
    texture = std::move(picture);
    url = link;
    PlayInterstitial();
}

void InterstitialBannerController::PlayInterstitial() {
    Ads::AdsController::HideBanner();
    if (MusicSoundController* sound = MusicSoundController::current.Get()) {
        // Read before the mute, so the flag tells what the overlay found and OnDestroy does not
        // switch on sound the player had off.
        soundsOn = sound->GetSoundMode() == 1;
        sound->SoundOff(MusicSoundController::Store::No);
    }
    // The overlay may be destroyed during the wait, so the closure holds a handle it can test.
    engine::Handle<InterstitialBannerController> self = this;
    StartRoutine(wait([self] {
        if (self) self->showCloseBtn();
    }));
}

engine::Routine InterstitialBannerController::wait(std::function<void()> completion) {
    // Start sets the time scale to 0, and a wait in game time would not end under it.
    co_await engine::WaitForSecondsRealtime(static_cast<float>(waitShowCloseBtn));
    engine::Log::Info("waitPLay");
    if (completion) completion();
}

void InterstitialBannerController::Awake() {
    // Each fit scales from this size, not from the current one, so repeated fits do not compound.
    if (image) _layoutSize = image->transform()->size();
    if (closeBtn && image && closeBtn->transform()->parent() == image->transform()) {
        // Where the template puts the button, as an offset from its anchor.
        engine::Transform* close = closeBtn->transform();
        const engine::Rect parent = image->transform()->rect();
        // With a parent rect from x = -400, 800 wide, and anchorMin.x = 1, the anchor is at 400; a
        // button at 380 gets the offset -20.
        const float ax = parent.x + parent.width * close->anchorMin.x, ay = parent.y + parent.height * close->anchorMin.y;
        _closeOffset = {close->localPosition.x - ax, close->localPosition.y - ay};
    }
}

void InterstitialBannerController::Start() {
    engine::Time::SetTimeScale(0);
    if (image) image->sprite = texture;
    if (engine::GameObject* strip = engine::GameObject::FindWithTag("banner"))
        if (auto* banner = strip->GetComponent<BannerController>()) banner->show(false);
    Fit();
}

bool InterstitialBannerController::NeedsFrames() const {
    return image && engine::Camera::main().visibleWorldSize() != _fittedTo;
}

void InterstitialBannerController::LateUpdate() {
    if (image && engine::Camera::main().visibleWorldSize() != _fittedTo) Fit();
}

void InterstitialBannerController::Fit() {
    if (!image) return;
    // Fit to the screen: the template's layout scaled by the smaller of the two ratios. Sizes
    // are in canvas units, so the screen is measured in them too (at 1920 x 1080 a unit is a pixel).
    // A turn of the screen fits it again, from the template's size.
    engine::Transform* t = image->transform();
    const engine::Camera& camera = engine::Camera::main();
    // Stored before the early return below, so a template without a size does not keep NeedsFrames
    // asking for frames.
    _fittedTo = camera.visibleWorldSize();
    const engine::Vector2 size = _layoutSize;
    const float unitsPerPixel = 1.0f / camera.scale();
    if (size.x <= 0 || size.y <= 0) return;
    // An 800 x 600 layout on a 1920 x 1080 screen at scale 1 gives min(1.8, 2.4) = 1.8, so the
    // picture becomes 1440 x 1080 and nothing is cut off.
    const float k = std::min(static_cast<float>(engine::Screen::height()) * unitsPerPixel / size.y,
                             static_cast<float>(engine::Screen::width()) * unitsPerPixel / size.x);
    t->SetSize({size.x * k, size.y * k});
    if (closeBtn) {
        if (auto* closeImage = closeBtn->GetComponent<engine::Image>(); closeImage && closeImage->activeSprite()) {
            const auto& sprite = closeImage->activeSprite();
            // Never smaller than a finger's width (48 density-independent pixels) on this screen.
            const float least = camera.DpToWorld(48);
            closeBtn->transform()->SetSize({std::max(sprite->width() * k, least), std::max(sprite->height() * k, least)});
        }
        // The button keeps its place at the picture's corner: anchored again to the new size.
        engine::Transform* close = closeBtn->transform();
        // The offset scales with the picture: -20 at k = 1.8 becomes -36. Awake measured it under
        // the same parent condition.
        if (close->parent() == t) close->SetAnchoredPosition(_closeOffset * k);
    }
}

void InterstitialBannerController::showCloseBtn() {
    if (closeBtn) closeBtn->SetActive(true);
}

void InterstitialBannerController::click() {
    showCloseBtn();
    MoreGames::OpenOutsideLink(url);
}

void InterstitialBannerController::Destroy() {
    Ads::AdsController::ShowBanner();
    engine::GameObject::Destroy(gameObject());
}

void InterstitialBannerController::OnDestroy() {
    // The sound controller is looked up again, since the one muted earlier may be gone by now.
    if (soundsOn)
        if (MusicSoundController* sound = MusicSoundController::current.Get())
            sound->SoundOn(MusicSoundController::Store::No);
    engine::Time::SetTimeScale(1);
}

void InterstitialBannerController::IniFromPromotion(engine::GameObject& overlay) {
    auto* controller = overlay.GetComponent<InterstitialBannerController>();
    if (!controller) return;
    using MoreGames::MoreGamesController;
    // Picture and link are taken as a pair; if either is missing both come from the defaults, so a
    // promotion's picture does not open the default link.
    if (MoreGamesController::ourInterstitial() && !MoreGamesController::ourinterstitialUrl().empty())
        controller->ini(MoreGamesController::ourInterstitial(), MoreGamesController::ourinterstitialUrl());
    else
        controller->ini();
}

engine::GameObject* InterstitialBannerController::ShowFromTemplate(const engine::PrefabRef& prefab) {
    engine::GameObject* overlay = engine::Instantiate(prefab);
    if (overlay) IniFromPromotion(*overlay);
    return overlay;
}
