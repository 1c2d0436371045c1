#pragma once
// ConfigAds is the ad configuration asset "Ads": the ad unit ids, the base interval between
// interstitials, the first-run grace and doubled periods, the name of the maker's full-screen
// promotion template and the video-ad adapter with its ids. It is a JSON resource loaded once per
// process; every caller gets the same instance, so the project parameters' ids and the promotion
// server's interval act on the object the scheduler holds. Nothing writes it back.
#include <string>

#include "ads/unityAds.h"
#include "engine/io/Json.h"

namespace Ads {

class ConfigAds {
public:
    float delayAdsFirst = 0;   // seconds after the first run in which no ad is shown
    float delayOneDay = 0;     // seconds after the first run in which the interval is doubled
    std::string interstitialPrefab;  // the template of the maker's full-screen promotion, by name
    ::unityAds unityAds;

    // Called with the project parameters' interstitial id for both interstitial fields and the
    // banner id for both banner fields.
    void Fill(const std::string& interestitialAndroidId, const std::string& interestitialIOSId,
              const std::string& bannerAndroidId, const std::string& bannerIOSId);
    const std::string& InterestitialId() const { return _interestitialAndroidId; }
    const std::string& BannerId() const { return _bannerAndroidId; }
    float DelayBetweenInterestitial() const { return _delayBetweenInterestitial; }
    void SetDelayBetweenInterestitial(float seconds) { _delayBetweenInterestitial = seconds; }

    // The iOS ids are stored with the others and never read by the game.
    const std::string& interestitialIOSId() const { return _interestitialIOSId; }
    const std::string& bannerIOSId() const { return _bannerIOSId; }

    SM_JSON_MEMBERS(ConfigAds, _interestitialAndroidId, _bannerAndroidId, _interestitialIOSId, _bannerIOSId,
                    _delayBetweenInterestitial, delayAdsFirst, delayOneDay, interstitialPrefab, unityAds)

private:
    std::string _interestitialAndroidId;
    std::string _bannerAndroidId;
    std::string _interestitialIOSId;
    std::string _bannerIOSId;
    float _delayBetweenInterestitial = 60;  // seconds
};

}  // namespace Ads
