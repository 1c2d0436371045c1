#pragma once
// AdsController is the game's single front end for advertising: class-wide state and
// operations, no instance. This build has no ad network wired in yet, so the schedule shows
// nothing: an offered interstitial slot is declined and the banner calls only record the
// request. Callers already go through here, so the schedule can arrive without touching them.
namespace Ads {

class AdsController {
public:
    // Runs once per process before the first scene loads.
    static void Init();
    // Offers an interstitial slot; true when an ad was shown.
    static bool TryShowInterstitial();
    static void ShowBanner();
    static void HideBanner();

    // What was asked of it, for tests and scripted runs.
    static int interstitialSlotsOffered();
    static bool bannerRequested();
    static void ResetForTests();
};

}  // namespace Ads
