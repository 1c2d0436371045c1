#pragma once
// GlobalController is the application controller: one per run, made in the start scene and
// kept across every scene load, reached through `current`. It sets the process-wide
// conventions (en-US culture, 60 frames a second), holds the texts of the device language,
// the picture folders, the one-per-run hint flag and the store link, forwards the ad
// operations to the ad scheduler and opens outward links with an analytics event.
#include <stdexcept>
#include <string>
#include <unordered_map>

#include "engine/core/Component.h"
#include "engine/ui/Text.h"

// Raised by a text lookup with a key the loaded language lacks.
class KeyNotFoundException : public std::out_of_range {
public:
    explicit KeyNotFoundException(const std::string& key)
        : std::out_of_range("The given key '" + key + "' was not present in the localisation.") {}
};

class GlobalController : public engine::Component {
public:
    struct LocalisationText {
        std::string text;
        int font = 0;
    };

    static inline engine::Handle<GlobalController> current;

    std::string russianLocalisationTextAssetPath;
    std::string englishLocalisationTextAssetPath;
    std::string spanishLocalisationTextAssetPath;
    std::string frenchLocalisationTextAssetPath;
    std::string germanLocalisationTextAssetPath;
    std::string portugueseLocalisationTextAssetPath;
    std::string itemsImagesPath = "Textures/Items";
    std::string backgroundsImagesPath = "Textures/Backgrounds";
    std::string balloonsImagesPath = "Textures/Balloons/Tipe1/";
    bool isItemPressHelpAnimationAlreadyShow = false;
    std::unordered_map<std::string, LocalisationText> activeLocalisation;
    std::string dynamicBannerURL;

    void ShowInterstitial();
    void ShowBanner();
    void HideBanner();
    void ReloadScene();
    void RateGame();
    void SetRateUsGameLink(const std::string& rateUsGameLink);
    void OpenKickStarterGameURL();

    void LoadLanguage();
    // Throws KeyNotFoundException for a key the loaded language lacks.
    const std::string& GetText(const std::string& textKey) const;
    // Writes the key's text into the widget and, with setSize, its font size too. A missing key
    // throws before the widget is touched.
    void SetText(engine::Text* currentText, const std::string& textKey, bool setSize) const;

    const std::string& rateUsGameLink() const { return _rateUsGameLink; }

protected:
    void Awake() override;
    void Start() override;

private:
    const LocalisationText& Find(const std::string& textKey) const;
    std::string _rateUsGameLink;
};
