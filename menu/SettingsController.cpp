/*
 * Handles the settings buttons: the sound switch, the rating link and the privacy page. The sound
 * controller holds the mode, and the icon is set from it at Start and again on each switch. Both
 * links hand an action to CalculatorController instead of opening the address themselves.
 */
#include "menu/SettingsController.h"

#include "app/GlobalController.h"
#include "engine/device/Device.h"
#include "menu/CalculatorController.h"
#include "sdk/Analytics.h"
#include "sound/MusicSoundController.h"

#ifndef SM_PRIVACY_HOST
#define SM_PRIVACY_HOST "https://www.shadowmatch.example"
#endif

namespace {
// The action holds no state, so one shared action serves every press.
const std::function<void()>& OpenPrivacyPage() {
    static const std::function<void()> action = [] { engine::Device::OpenURL(SettingsController::PrivacyPageAddress()); };
    return action;
}
}  // namespace

std::string SettingsController::PrivacyPageAddress() { return std::string(SM_PRIVACY_HOST) + "/index.php/Privacy_Policy"; }

void SettingsController::Start() { initSoundMode(); }

void SettingsController::initSoundMode() {
    if (!soundImage) return;
    // Any mode other than 0 counts as on.
    soundImage->overrideSprite = MusicSoundController::current->GetSoundMode() != 0 ? soundONImage : soundOFFImage;
}

void SettingsController::SwitchSoundMode() {
    MusicSoundController& sound = *MusicSoundController::current;
    if (sound.GetSoundMode() != 0) {
        if (soundImage) soundImage->overrideSprite = soundOFFImage;
        sound.SoundOff();
    } else {
        if (soundImage) soundImage->overrideSprite = soundONImage;
        sound.SoundOn();
        // Played after SoundOn so that the click can be heard; switching off makes no click.
        sound.PlayPickSound();
    }
}

void SettingsController::RateAsClick() {
    // Sent before the gate opens, so it counts taps, not right answers.
    sdk::Analytics::CustomEvent("Click_Rate_before\u0421alculator");
    // The store page is a link out of the game: behind the gate unless the build says otherwise.
    CalculatorController::OpenOutsideLink([] { GlobalController::current->RateGame(); });
    MusicSoundController::current->PlayPickSound();
}

void SettingsController::ClickPrivacy() {
    // Goes to the gate directly, so gateAllLinks has no effect on this link.
    CalculatorController::current->SetupAndShowCalculator(OpenPrivacyPage());
    MusicSoundController::current->PlayPickSound();
}
