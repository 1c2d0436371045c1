#include "app/GlobalController.h"

#include "ads/AdsController.h"
#include "app/JsonHelper.h"
#include "app/Localisation.h"
#include "engine/device/Utf8.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/device/Culture.h"
#include "engine/device/Device.h"
#include "engine/device/Log.h"
#include "engine/io/JsonUtility.h"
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

void GlobalController::ShowInterstitial() {
    if (takeInterstitialSlot && takeInterstitialSlot()) return;
    (void)Ads::AdsController::TryShowInterstitial();
}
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
    // A language that cannot be read falls back to English; without English too the game runs
    // with empty texts (every screen still works, it only has no words).
    const std::string& english = englishLocalisationTextAssetPath;
    if (*path != english) {
        if (ReadLanguageFile(*path, " - using English")) return;
        if (ReadLanguageFile(english, " either - the game runs without texts")) return;
    } else if (ReadLanguageFile(english, " - the game runs without texts")) {
        return;
    }
    _textsMissing = true;
}

bool GlobalController::ReadLanguageFile(const std::string& path, const std::string& consequence) {
    // The error line naming the file and why (missing, or where the JSON goes wrong) comes from
    // the resources or the JSON reader; this one only says what comes of it.
    auto asset = engine::Resources::LoadText(path, engine::LocalFile::kMaxLanguageBytes);
    if (!asset) {
        engine::Log::Info("LoadLanguage: no language file \"" + path + "\"" + consequence);
        return false;
    }
    std::vector<Localisation> records;
    if (!ReadRecords(asset->text, path, records)) {
        engine::Log::Info("LoadLanguage: \"" + path + "\" cannot be read" + consequence);
        return false;
    }
    _languageName = path.substr(path.find_last_of('/') + 1);
    for (auto& record : records) {
        // Longer than any screen shows, and each layout of it costs time: cut, said once.
        if (size_t cut = engine::Utf8Prefix(record.Value, kMaxTextChars); cut < record.Value.size()) {
            engine::Log::Warning("LoadLanguage: the text of \"" + record.Variable + "\" in \"" + path + "\" is longer than " +
                                 std::to_string(kMaxTextChars) + " characters; cut there");
            record.Value.resize(cut);
        }
        if (activeLocalisation.count(record.Variable)) {
            // The entries read so far stay; the rest of the file is not read.
            engine::Log::Error("LoadLanguage: the key \"" + record.Variable + "\" is repeated in \"" + path + "\"");
            return true;
        }
        activeLocalisation.emplace(record.Variable, LocalisationText{record.Value, record.Font});
    }
    return true;
}

bool GlobalController::ReadRecords(const std::string& text, const std::string& path, std::vector<Localisation>& records) {
    nlohmann::json document = nlohmann::json::parse(text, nullptr, false);
    if (!document.is_discarded()) {
        // Read as a whole (the JSON reader says what is wrong with a file that is no list).
        auto wrapper = engine::JsonUtility::FromJson<JsonHelper::Wrapper<Localisation>>(text, path);
        if (!wrapper) return false;
        records = std::move(wrapper->list);
        return true;
    }
    // One bad byte (a broken letter, a stray quote) spoils the whole document, not the other
    // entries: each is read on its own, and each one that does not read is named.
    const auto spans = JsonHelper::ListEntries(text);
    if (spans.empty()) {
        (void)engine::JsonUtility::Parse(text, path);  // says where the text goes wrong
        return false;
    }
    for (const auto& span : spans) {
        const std::string_view entry = std::string_view(text).substr(span.begin, span.end - span.begin);
        nlohmann::json one = nlohmann::json::parse(entry, nullptr, false);
        if (one.is_discarded() || !one.is_object()) {
            std::string key;
            if (size_t at = entry.find("\"Variable\""); at != std::string_view::npos) {
                const size_t open = entry.find('"', entry.find(':', at));
                const size_t close = open == std::string_view::npos ? open : entry.find('"', open + 1);
                if (close != std::string_view::npos) key = std::string(entry.substr(open + 1, close - open - 1));
            }
            engine::Log::Error("LoadLanguage: left out the entry at line " + std::to_string(span.line) + " of \"" + path + "\"" +
                               (key.empty() ? std::string() : " (key \"" + key + "\")") + ": it does not read as JSON");
            continue;
        }
        Localisation record;
        engine::json_detail::ReadValue(one, record);
        records.push_back(std::move(record));
    }
    // Every entry read: what is wrong lies between them, and the JSON reader says where.
    if (records.size() == spans.size()) (void)engine::JsonUtility::Parse(text, path);
    return true;
}

const GlobalController::LocalisationText* GlobalController::Find(const std::string& textKey) const {
    auto it = activeLocalisation.find(textKey);
    if (it != activeLocalisation.end()) return &it->second;
    // Said once a key (a screen asks for its texts each time it opens); nothing more to say when
    // no language could be read at all.
    if (!_textsMissing && _reportedKeys.insert(textKey).second)
        engine::Log::Error("GetText: the language file has no text for the key \"" + textKey + "\"");
    return nullptr;
}

const std::string& GlobalController::GetText(const std::string& textKey) const {
    static const std::string none;
    const LocalisationText* entry = Find(textKey);
    return entry ? entry->text : none;
}

void GlobalController::SetText(engine::Text* currentText, const std::string& textKey, bool setSize) const {
    const LocalisationText* entry = Find(textKey);
    if (!entry || !currentText) return;
    currentText->text = entry->text;
    if (setSize) currentText->fontSize = entry->font;
}
