/*
 * Runs the full-screen promotion over a menu or level scene and checks what it takes over and what
 * it hands back. Showing it silences the game, drops the banner request, switches off the strip
 * and stops game time; destroying it, directly or through its close button, undoes the sound and
 * time changes. Its picture comes from the cached promotion or else from a default chosen by
 * language. The sound mode, the time scale and the banner request are global, so the tests set a
 * known state first and compare it after closing.
 */
#include <gtest/gtest.h>

#include "ads/AdsController.h"
#include "engine/core/Screen.h"
#include "engine/core/Transform.h"
#include "engine/io/Preferences.h"
#include "engine/io/Resources.h"
#include "engine/time/Time.h"
#include "promotion/BannerController.h"
#include "promotion/InterstitialBannerController.h"
#include "scenes/Templates.h"
#include "sound/MusicSoundController.h"
#include "tests/promotion/PromoFixture.h"
#include "tests/support/Pointer.h"

using namespace engine;
using namespace promo_test;

namespace {
InterstitialBannerController* Overlay(GameObject* made) {
    // Passes a null object through as a null component, so a test can assert on the result instead
    // of crashing here.
    return made ? made->GetComponent<InterstitialBannerController>() : nullptr;
}
}  // namespace

TEST(InterstitialBannerControllerTest, ItPausesMutesAndFitsTheScreenAndTheCloseButtonComesInRealTime) {
    PromoWorld p;
    p.w.EnterMenu();
    MusicSoundController::current->SoundOn();
    // Neither 0 nor 1, so the checks tell a paused game from one that merely kept its speed.
    // Closing sets the scale to 1 and does not bring back this 0.5.
    Time::SetTimeScale(0.5f);
    InterstitialBannerController* o = Overlay(InterstitialBannerController::ShowFromTemplate(scenes::InterstitialBannerPrefab()));
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(o->gameObject()->tag(), "InterstitialBanner");
    EXPECT_EQ(MusicSoundController::current->GetSoundMode(), 0);
    EXPECT_FALSE(Ads::AdsController::bannerRequested());
    p.w.world.Step();
    EXPECT_EQ(Time::timeScale(), 0);
    // 1024 x 768 laid out, on 1920 x 1080: k = 1.40625; the 64-pixel close picture goes to 90.
    EXPECT_EQ(o->image->transform()->size(), (Vector2{1440, 1080}));
    // The factor is the smaller of 1080 / 768 = 1.40625 and 1920 / 1024 = 1.875, so the picture
    // stays whole and leaves bars at the sides; 64 x 1.40625 = 90.
    EXPECT_EQ(o->closeBtn->transform()->size(), (Vector2{90, 90}));
    EXPECT_EQ(o->image->sprite, o->defaultImg);  // nothing cached: the default
    EXPECT_FALSE(o->closeBtn->activeSelf());
    // The game's time scale is 0 by now, so a wait in scaled time would not end. The two steps
    // bracket a delay of about three seconds.
    p.w.world.StepSeconds(2.9);
    EXPECT_FALSE(o->closeBtn->activeSelf());
    p.w.world.StepSeconds(0.2);
    EXPECT_TRUE(o->closeBtn->activeSelf());
    EXPECT_TRUE(p.Logged("waitPLay"));

    o->Destroy();
    p.w.world.Step();
    EXPECT_EQ(Time::timeScale(), 1);
    EXPECT_EQ(MusicSoundController::current->GetSoundMode(), 1);
    EXPECT_TRUE(Ads::AdsController::bannerRequested());
}

// The promotion silences the game while it is up but leaves the stored switch alone: a game
// killed with the promotion on the screen (a parent sweeping it away) started silent next time.
TEST(InterstitialBannerControllerTest, TheStoredSoundSwitchStaysAsTheParentLeftItWhileThePromotionIsUp) {
    for (const bool on : {true, false}) {
        SCOPED_TRACE(on ? "sound on" : "sound off");
        PromoWorld p;
        p.w.EnterMenu();
        if (on) MusicSoundController::current->SoundOn(); else MusicSoundController::current->SoundOff();
        InterstitialBannerController* o = Overlay(InterstitialBannerController::ShowFromTemplate(scenes::InterstitialBannerPrefab()));
        ASSERT_NE(o, nullptr);
        p.w.world.StepSeconds(1);
        EXPECT_EQ(MusicSoundController::current->GetSoundMode(), 0);
        // The default of -1 tells a missing key from a stored 0. The live mode is 0 in both
        // rounds, while the stored value keeps the player's choice.
        EXPECT_EQ(Preferences::GetInt("soundMode", -1), on ? 1 : 0);
        o->Destroy();
        p.w.world.Step();
        EXPECT_EQ(MusicSoundController::current->GetSoundMode(), on ? 1 : 0);
        EXPECT_EQ(Preferences::GetInt("soundMode", -1), on ? 1 : 0);
    }
}

TEST(InterstitialBannerControllerTest, ATapShowsTheCloseButtonAtOnceOpensTheLinkOnceAndSoundOffStaysOff) {
    PromoWorld p;
    p.w.EnterMenu();
    MusicSoundController::current->SoundOff();
    // Applied before the promotion is shown, so the picture is already cached when the overlay
    // picks one.
    p.Apply(Answer({{"imageInterstitial", Pic(Picture(50, 40))}, {"actionUrlInterstitial", Str("https://own.example/full")}}));
    InterstitialBannerController* o = Overlay(InterstitialBannerController::ShowFromTemplate(scenes::InterstitialBannerPrefab()));
    p.w.world.Step();
    EXPECT_EQ(o->image->sprite, MoreGames::MoreGamesController::ourInterstitial());
    // The world's origin is the middle of the screen, which the picture covers.
    test::Tap(p.w.world, {0, 0});
    EXPECT_TRUE(o->closeBtn->activeSelf());
    EXPECT_EQ(Device::openedUrls(), std::vector<std::string>{"https://own.example/full"});
    p.w.world.StepSeconds(1);
    EXPECT_TRUE(o->gameObject()->activeSelf());  // up until the close button is pressed
    const Vector2 close = o->closeBtn->transform()->worldRect().center();
    test::Tap(p.w.world, close);
    p.w.world.Step();
    EXPECT_EQ(GameObject::FindWithTag("InterstitialBanner"), nullptr);
    // The sound was off before the promotion, so closing must not turn it on.
    EXPECT_EQ(MusicSoundController::current->GetSoundMode(), 0);
    // Still the one link from the first tap: pressing the close button does not count as a tap on
    // the picture.
    EXPECT_EQ(Device::openedUrls().size(), 1u);
}

TEST(InterstitialBannerControllerTest, DefaultsFollowTheLanguageInArrayOrderAndTheStripIsSwitchedOff) {
    using L = SystemLanguage;
    // The number is the index of the expected entry, and -1 stands for defaultImg. Ukrainian is
    // listed in both entries and the first one wins; English is in neither.
    for (auto [lang, expected] : {std::pair{"uk", 0}, {"es", 1}, {"en", -1}}) {
        PromoWorld p;
        Device::SetLanguageOverride(std::string(lang));
        InterstitialBannerController probe;
        probe._imagesLocalize = {{{L::Russian, L::Ukrainian}, std::make_shared<Sprite>()},
                                 {{L::Spanish, L::Ukrainian}, std::make_shared<Sprite>()}};
        probe.defaultImg = std::make_shared<Sprite>();
        EXPECT_EQ(probe.getDefaultImg(), expected < 0 ? probe.defaultImg : probe._imagesLocalize[expected].img) << lang;
    }
    PromoWorld p;
    p.w.EnterLevel();
    BannerController* strip = BannerController::instance.Get();
    ASSERT_NE(strip, nullptr);
    // Switched on first, so that the false checked below can only come from showing the promotion.
    strip->show(true);
    InterstitialBannerController::ShowFromTemplate(scenes::InterstitialBannerPrefab());
    p.w.world.Step();
    EXPECT_FALSE(strip->showBanner);
}
