/*
 * Turns a request for a video into adShow or adNotShow, depending on readiness, and the network's
 * result into adClose.
 */
#include "ads/unityAds.h"

#include "engine/device/Log.h"

void unityAds::SeIds(const std::string& android, const std::string& ios) {
    androidId = android;
    IOSId = ios;
}

void unityAds::ini() { sdk::Advertisement::Initialize(androidId); }

void unityAds::ShowDefaultAd() {
    if (sdk::Advertisement::IsReady()) {
        // Raised before Show, so that listeners can clear the banner and promotion first.
        adShow.Invoke();
        engine::Log::Info("!ads unity interstit. Show");
        sdk::ShowOptions options;
        // The adapter lives in the configuration asset, which lives for the process.
        options.resultCallback = [this](sdk::ShowResult result) { HandleShowResult(result); };
        sdk::Advertisement::Show(options);
    } else {
        adNotShow.Invoke();
        engine::Log::Error("!ads unity interstit. not loaded");
    }
}

void unityAds::HandleShowResult(sdk::ShowResult result) {
    switch (result) {
        case sdk::ShowResult::Failed: engine::Log::Error("The ad failed to be shown."); break;
        case sdk::ShowResult::Skipped: engine::Log::Info("The ad was skipped before reaching the end."); break;
        case sdk::ShowResult::Finished: engine::Log::Info("The ad was successfully shown."); break;
    }
    // Raised for a failed or skipped video too; otherwise the banner hidden by adShow would not
    // come back.
    adClose.Invoke();
}
