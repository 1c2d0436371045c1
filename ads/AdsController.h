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
    // The interval between interstitials, in seconds, as the promotion server sends it.
    static void setDelayBetweenInterestitial(float seconds);
    // Shows the maker's own full-screen promotion in place of a network interstitial.
    static void showOurInterstitial();

    // What was asked of it, for tests and scripted runs.
    static int interstitialSlotsOffered();
    static bool bannerRequested();
    static float delayBetweenInterstitials();  // negative until the server has set one
    static int ourInterstitialsShown();
    static void ResetForTests();
};

}  // namespace Ads
