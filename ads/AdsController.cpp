#include "ads/AdsController.h"

namespace Ads {

namespace {
int g_slots = 0;
bool g_banner = false;
}  // namespace

void AdsController::Init() {}

bool AdsController::TryShowInterstitial() {
    ++g_slots;
    return false;
}

void AdsController::ShowBanner() { g_banner = true; }
void AdsController::HideBanner() { g_banner = false; }
int AdsController::interstitialSlotsOffered() { return g_slots; }
bool AdsController::bannerRequested() { return g_banner; }

void AdsController::ResetForTests() {
    g_slots = 0;
    g_banner = false;
}

}  // namespace Ads
