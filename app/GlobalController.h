#pragma once
// GlobalController is the application controller: one per run, made in the start scene and
// kept across every scene load, reached through `current`. It sets the process-wide
// conventions (en-US culture, 60 frames a second), holds the texts of the device language,
// the picture folders, the one-per-run hint flag and the store link, forwards the ad
// operations to the ad scheduler and opens outward links with an analytics event.
#include <functional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "app/Localisation.h"

#include "engine/core/Component.h"
#include "engine/ui/Text.h"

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
    // For each pack, the pictures dealt since the pack last started a new round: a level deals
    // the pictures not shown yet first, so a child sees the whole pack before any comes again.
    std::unordered_map<std::string, std::unordered_set<std::string>> shownPictures;
    std::unordered_map<std::string, LocalisationText> activeLocalisation;
    std::string dynamicBannerURL;
    // A text of a language file longer than this many characters (more than any screen shows) is
    // cut there, with one warning line.
    static constexpr size_t kMaxTextChars = 4000;

    // The folder of a pack's item pictures ("{itemsImagesPath}/Items{pack}/"): what a level deals
    // from, and what makes a pack playable in the menu.
    std::string ItemsFolder(const std::string& packName) const { return itemsImagesPath + "/Items" + packName + "/"; }

    void ShowInterstitial();
    // Asked first at each interstitial slot; true takes the slot (a run that asked to see the
    // maker's full-screen promotion at once). Empty: every slot goes to the ad scheduler.
    static inline std::function<bool()> takeInterstitialSlot;
    void ShowBanner();
    void HideBanner();
    void ReloadScene();
    void RateGame();
    void SetRateUsGameLink(const std::string& rateUsGameLink);
    void OpenKickStarterGameURL();

    // Reads the file of the system language, or the English file when that one is missing or
    // unreadable; with neither, the texts stay empty. One error line says which file was missing.
    void LoadLanguage();
    // The key's text; a key the language lacks gives an empty text and, once per key, an error
    // line: the screen that asked goes on without that word.
    const std::string& GetText(const std::string& textKey) const;
    // Writes the key's text into the widget and, with setSize, its font size too. A key the
    // language lacks leaves the widget as it is (error line as for GetText).
    void SetText(engine::Text* currentText, const std::string& textKey, bool setSize) const;

    const std::string& rateUsGameLink() const { return _rateUsGameLink; }

    // A language file's records: read as a whole, or entry by entry when one bad byte spoils the
    // whole (each entry that does not read named in an error line). False when nothing reads.
    static bool ReadRecords(const std::string& text, const std::string& path, std::vector<Localisation>& records);

    // The name of the language file whose texts are in use ("French" for Localisation/French),
    // which also names the folder of the spoken words; empty when no file could be read.
    const std::string& languageName() const { return _languageName; }

protected:
    void Awake() override;
    void Start() override;

private:
    // Adds the file's texts; false when it is missing or unreadable (said with `consequence`).
    bool ReadLanguageFile(const std::string& path, const std::string& consequence);
    const LocalisationText* Find(const std::string& textKey) const;
    std::string _rateUsGameLink;
    std::string _languageName;
    bool _textsMissing = false;
    mutable std::unordered_set<std::string> _reportedKeys;
};
