#include "ads/ShowBannerCntr.h"

#include "app/GlobalController.h"

void ShowBannerCntr::OnEnable() {
    if (GlobalController* global = GlobalController::current.Get()) global->ShowBanner();
}

void ShowBannerCntr::OnDisable() {
    if (GlobalController* global = GlobalController::current.Get()) global->HideBanner();
}
