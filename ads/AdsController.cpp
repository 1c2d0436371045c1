#include "ads/AdsController.h"

namespace Ads {

namespace {
int g_slots = 0;
bool g_banner = false;
float g_delay = -1;
int g_ourInterstitials = 0;
}  // namespace

void AdsController::Init() {}

bool AdsController::TryShowInterstitial() {
    ++g_slots;
    return false;
}

void AdsController::ShowBanner() { g_banner = true; }
void AdsController::HideBanner() { g_banner = false; }
void AdsController::setDelayBetweenInterestitial(float seconds) { g_delay = seconds; }
void AdsController::showOurInterstitial() { ++g_ourInterstitials; }
float AdsController::delayBetweenInterstitials() { return g_delay; }
int AdsController::ourInterstitialsShown() { return g_ourInterstitials; }
int AdsController::interstitialSlotsOffered() { return g_slots; }
bool AdsController::bannerRequested() { return g_banner; }

void AdsController::ResetForTests() {
    g_slots = 0;
    g_banner = false;
    g_delay = -1;
    g_ourInterstitials = 0;
}

}  // namespace Ads
