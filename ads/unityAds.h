#pragma once
// unityAds wraps the video-ad network behind three operations and three events. It is plain
// data held inside the ad configuration asset "Ads" (its ids are edited with that asset), not a
// component. The ad scheduler initialises it once per process and calls it when an interstitial
// slot comes and no network interstitial is loaded; it subscribes to the events, so a shown video
// hides the banner and any own promotion, a closed one shows the banner again and a missing one
// is replaced by the maker's full-screen promotion.
#include <string>

#include "engine/core/Event.h"
#include "engine/io/Json.h"
#include "sdk/VideoAds.h"

class unityAds {
public:
    std::string androidId;
    std::string IOSId;  // kept with the other id; nothing here reads it
    engine::Event<> adNotShow;  // a video was asked for and none was ready
    engine::Event<> adShow;     // just before a video is shown
    engine::Event<> adClose;    // the shown video ended, whatever its result

    void SeIds(const std::string& android, const std::string& ios);
    // Initialises the video-ad network with androidId (no test-mode option is passed).
    void ini();
    // Shows a video of the default placement if one is ready, else reports that none is.
    void ShowDefaultAd();

    SM_JSON_MEMBERS(unityAds, androidId, IOSId)

private:
    void HandleShowResult(sdk::ShowResult result);
};
