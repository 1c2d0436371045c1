#include "ads/ShowBannerCntr.h"

#include "ads/AdsController.h"

// The application controller's ShowBanner and HideBanner only forward to the ad front end, which
// sits below it; the component calls the front end itself.
void ShowBannerCntr::OnEnable() { Ads::AdsController::ShowBanner(); }

void ShowBannerCntr::OnDisable() { Ads::AdsController::HideBanner(); }
