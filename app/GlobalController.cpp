#include "app/GlobalController.h"

#include "ads/AdsController.h"
#include "app/JsonHelper.h"
#include "app/Localisation.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/device/Culture.h"
#include "engine/device/Device.h"
#include "engine/device/Log.h"
#include "engine/io/Resources.h"
#include "engine/time/Time.h"
#include "sdk/Analytics.h"

void GlobalController::Awake() {
    engine::Culture::SetCurrentThreadCulture("en-US");
    current = this;
    engine::GameObject::DontDestroyOnLoad(gameObject());
    engine::Time::SetTargetFrameRate(60);
    LoadLanguage();
}

void GlobalController::Start() { sdk::Analytics::CustomEvent("EnterInGame"); }

void GlobalController::ShowInterstitial() { (void)Ads::AdsController::TryShowInterstitial(); }
void GlobalController::ShowBanner() { Ads::AdsController::ShowBanner(); }
void GlobalController::HideBanner() { Ads::AdsController::HideBanner(); }

void GlobalController::ReloadScene() { engine::SceneManager::LoadScene(engine::SceneManager::GetActiveScene().name); }

void GlobalController::RateGame() {
    sdk::Analytics::CustomEvent("Click_Rate_after\u0421alculator");
    engine::Device::OpenURL(_rateUsGameLink);
}

void GlobalController::SetRateUsGameLink(const std::string& rateUsGameLink) { _rateUsGameLink = rateUsGameLink; }

void GlobalController::OpenKickStarterGameURL() {
    engine::Device::OpenURL(dynamicBannerURL);
    sdk::Analytics::CustomEvent("KickBanner_Tap");
}

void GlobalController::LoadLanguage() {
    const std::string* path = &englishLocalisationTextAssetPath;
    switch (engine::Device::systemLanguage()) {
        case engine::SystemLanguage::French: path = &frenchLocalisationTextAssetPath; break;
        case engine::SystemLanguage::German: path = &germanLocalisationTextAssetPath; break;
        case engine::SystemLanguage::Portuguese: path = &portugueseLocalisationTextAssetPath; break;
        case engine::SystemLanguage::Russian: path = &russianLocalisationTextAssetPath; break;
        case engine::SystemLanguage::Spanish: path = &spanishLocalisationTextAssetPath; break;
        default: break;
    }
    auto asset = engine::Resources::LoadText(*path);
    if (!asset) {
        engine::Log::Error("LoadLanguage: no language file at \"" + *path + "\"");
        return;
    }
    auto records = JsonHelper::getJsonList<Localisation>(asset->text, *path);
    for (auto& record : records) {
        if (activeLocalisation.count(record.Variable)) {
            // The entries read so far stay; the rest of the file is not read.
            engine::Log::Error("LoadLanguage: the key \"" + record.Variable + "\" is repeated in \"" + *path + "\"");
            return;
        }
        activeLocalisation.emplace(record.Variable, LocalisationText{record.Value, record.Font});
    }
}

const GlobalController::LocalisationText& GlobalController::Find(const std::string& textKey) const {
    auto it = activeLocalisation.find(textKey);
    if (it == activeLocalisation.end()) throw KeyNotFoundException(textKey);
    return it->second;
}

const std::string& GlobalController::GetText(const std::string& textKey) const { return Find(textKey).text; }

void GlobalController::SetText(engine::Text* currentText, const std::string& textKey, bool setSize) const {
    const LocalisationText& entry = Find(textKey);
    if (!currentText) return;
    currentText->text = entry.text;
    if (setSize) currentText->fontSize = Find(textKey).font;
}
