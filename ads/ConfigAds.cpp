/*
 * Overwrites the four ad unit ids; as they are all strings, swapped arguments compile unnoticed,
 * so keep interstitial before banner.
 */
#include "ads/ConfigAds.h"

namespace Ads {

void ConfigAds::Fill(const std::string& interestitialAndroidId, const std::string& interestitialIOSId,
                     const std::string& bannerAndroidId, const std::string& bannerIOSId) {
    _interestitialAndroidId = interestitialAndroidId;
    _interestitialIOSId = interestitialIOSId;
    _bannerAndroidId = bannerAndroidId;
    _bannerIOSId = bannerIOSId;
}

}  // namespace Ads
