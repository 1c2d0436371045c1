/*
 * Drives the strip banner through whole frames of a test world and checks its size, its picture,
 * its link and the taps on it. A strip is built on a tagged slot, gets a picture and link through
 * Ini or from an applied promotion answer, and after a step its draw commands and the opened links
 * are read back. Screen density, device language and the strip's instance pointer are reached
 * through static calls, so the tests set them before the step that depends on them.
 */
#include <gtest/gtest.h>

#include "ads/AdsController.h"
#include "engine/core/Camera.h"
#include "engine/core/Screen.h"
#include "engine/core/Transform.h"
#include "engine/gui/GUI.h"
#include "engine/io/Resources.h"
#include "promotion/BannerController.h"
#include "sdk/AdNetworkInternal.h"
#include "tests/promotion/PromoFixture.h"
#include "tests/support/Pointer.h"

using namespace engine;
using namespace promo_test;
using MoreGames::MoreGamesController;

namespace {
// A strip whose slot covers the given screen pixels (the screen is 1920 x 1080: a pixel a unit).
BannerController* Strip(float x, float width, float height, bool dependOnWidth = true) {
    GameObject* slot = GameObject::Create("Banner");
    slot->SetTag("banner");
    slot->transform()->SetSize({width, height});
    // World coordinates have their origin at the screen's centre, so a left edge at pixel x
    // becomes x + width / 2 - 960. The slot's top sits 300 pixels below the screen's top, yet the
    // tests expect y = 0: the strip takes its horizontal place and size from the slot, but not its
    // height on the screen.
    slot->transform()->localPosition = {x + width / 2 - 960, 540 - height / 2 - 300, 0};
    auto* strip = slot->AddComponent<BannerController>();
    strip->dependOnWidth = dependOnWidth;
    strip->defaultSpriet = Resources::LoadSprite("Textures/Promotion/banner_ru");
    strip->defaultEngSprite = Resources::LoadSprite("Textures/Promotion/banner");
    strip->defaultUrlAndoid = "https://own.example/default";
    return strip;
}
std::shared_ptr<Texture> Made(int w, int h) { return Texture::FromBytes("t", Picture(w, h)); }
int Drawn() {
    int n = 0;
    // Counts the texture commands of the whole GUI, not just the strip's, so a result of 0 or 1
    // holds only while nothing else draws textures there.
    for (auto& c : GUI::commands())
        if (c.kind == GUI::Command::Kind::Texture) ++n;
    return n;
}
}  // namespace

TEST(BannerControllerTest, TheSlotIsReportedInDensityIndependentPixelsWithHalvesToEven) {
    PromoWorld p;
    p.w.EnterMenu();  // the scene the strip lives in stays while the test steps frames
    // The scale is dpi / 160 rounded, a half going to the even neighbour: 240 gives 1.5 and so 2,
    // 400 gives 2.5 and also 2, 560 gives 3.5 and so 4, and 80 gives 0.5 and so 0.
    for (auto [dpi, scale] : {std::pair{80.f, 0}, {120.f, 1}, {239.f, 1}, {240.f, 2}, {400.f, 2}, {480.f, 3}, {560.f, 4}, {720.f, 4}}) {
        Screen::SetDpi(dpi);
        EXPECT_EQ(BannerController::DensityScale(), scale) << dpi;
    }
    BannerController* strip = Strip(0, 1080, 168);
    Screen::SetDpi(480);
    BannerController::AdBanner banner = strip->GetSize();
    EXPECT_EQ(banner.x, 0);
    EXPECT_EQ(banner.y, 0);
    // At 480 dpi the scale is 3: 1080 / 3 = 360 and 168 / 3 = 56.
    EXPECT_EQ(banner._size, (BannerController::AdBanner::Size{360, 56}));
    EXPECT_EQ(BannerController::bannerSizeToPixels(50), 150);
    // 170 / 3 is 56.67, and the fraction is dropped rather than rounded up.
    EXPECT_EQ(BannerController::pixelsToBannerSize(170), 56);
    // 60 / 160 rounds to a scale of 0, where sizes must come out as 0 instead of being divided by
    // zero.
    Screen::SetDpi(60);
    banner = strip->GetSize();
    EXPECT_EQ(banner._size, (BannerController::AdBanner::Size{0, 0}));
    EXPECT_EQ(BannerController::pixelsToBannerSize(170), 0);
    Screen::SetDpi(160);
}

TEST(BannerControllerTest, ThePictureFitsTheSlotsWidthOrItsHeightAgainstTheTopEdge) {
    PromoWorld p;
    p.w.EnterMenu();  // the scene the strip lives in stays while the test steps frames
    for (bool byWidth : {true, false}) {
        BannerController* strip = Strip(100, 1000, 150, byWidth);
        p.w.world.Step();
        strip->Ini(Made(640, 100), "https://own.example/a");
        const Rect r = strip->rect;
        if (byWidth) {
            // By width, 1000 x 100 / 640 = 156.25, so the picture may grow taller than its
            // 150-pixel slot.
            EXPECT_EQ(r, (Rect{100, 0, 1000, 156.25f}));
        } else {
            // By height, 150 x 640 / 100 = 960, and the 40 pixels left over are halved to centre
            // it: 100 + 20 = 120.
            EXPECT_EQ(r, (Rect{120, 0, 960, 150}));
        }
        GameObject::Destroy(strip->gameObject());
        p.w.world.Step();
    }
}

TEST(BannerControllerTest, APictureWithoutALinkGivesWayToTheDefaultOfTheLanguage) {
    for (auto [lang, ru] : {std::pair{"uk", true}, {"be", true}, {"fr", false}, {"en", false}}) {
        PromoWorld p;
    p.w.EnterMenu();  // the scene the strip lives in stays while the test steps frames
        Device::SetLanguageOverride(std::string(lang));
        BannerController* strip = Strip(0, 640, 100);
        p.w.world.Step();
        // The missing link discards the picture passed with it as well, so picture and link are
        // replaced together and the default link is not paired with a foreign picture.
        strip->Ini(Made(64, 10), "");
        EXPECT_EQ(strip->texture, (ru ? strip->defaultSpriet : strip->defaultEngSprite)->texture) << lang;
        EXPECT_EQ(strip->url, "https://own.example/default");
        EXPECT_TRUE(strip->showBanner);
    }
}

TEST(BannerControllerTest, HiddenStaysHiddenNewBannersFollowAndATapOpensTheLinkOnce) {
    PromoWorld p;
    p.w.EnterMenu();  // the scene the strip lives in stays while the test steps frames
    BannerController* strip = Strip(0, 640, 100);
    p.w.world.Step();
    EXPECT_TRUE(Ads::AdsController::bannerRequested());  // asked for at start
    strip->show(true);
    p.w.world.Step();
    EXPECT_EQ(Drawn(), 0);  // nothing to show yet

    strip->Ini(Made(640, 100), "https://own.example/a");
    p.w.world.Step();
    EXPECT_EQ(Drawn(), 1);
    strip->show(false);
    p.w.world.Step();
    EXPECT_EQ(Drawn(), 0);

    // A new top banner while hidden: new picture and link, still hidden.
    p.Apply(Answer({{"imageSmall", Pic(Picture(320, 50))}, {"actionUrlSmall", Str("https://own.example/b")}}));
    EXPECT_EQ(strip->texture, MoreGamesController::ourBanner());
    EXPECT_EQ(strip->url, "https://own.example/b");
    EXPECT_FALSE(strip->showBanner);
    EXPECT_EQ(Drawn(), 0);
    EXPECT_TRUE(p.Logged("OnLoadBanner"));

    strip->show(true);
    p.w.world.Step();
    // Taps take world points. The 320 x 50 picture fills the slot from 0 to 640, so x = 320 hits
    // it and x = 900 at the same height misses.
    const Vector2 inside = Camera::main().ScreenToWorldPoint({320, 40, 0}).xy();
    const Vector2 outside = Camera::main().ScreenToWorldPoint({900, 40, 0}).xy();
    test::Tap(p.w.world, outside);
    EXPECT_TRUE(Device::openedUrls().empty());
    test::Tap(p.w.world, inside);
    // The extra frames would reveal a tap that is handled again on a later frame.
    p.w.world.Step(2);
    EXPECT_EQ(Device::openedUrls(), std::vector<std::string>{"https://own.example/b"});

    // Under a full-screen ad the strip is neither drawn nor tapped; it comes back with the game.
    GameObject* ad = sdk::internal::ShowFullScreen({"Test ad", "interstitial", false, {}, {}});
    p.w.world.Step();
    EXPECT_EQ(Drawn(), 0);
    test::Tap(p.w.world, inside);
    p.w.world.Step(2);
    EXPECT_EQ(Device::openedUrls().size(), 1u);
    GameObject::Destroy(ad);
    p.w.world.Step();
    EXPECT_EQ(Drawn(), 1);

    // Compared as a difference, because the strip need not be the event's only subscriber. A strip
    // that stayed subscribed would be called after its destruction.
    const size_t subscribed = MoreGamesController::OnLoadBanner.count();
    GameObject::Destroy(strip->gameObject());
    p.w.world.Step();
    EXPECT_FALSE(BannerController::instance);
    EXPECT_EQ(MoreGamesController::OnLoadBanner.count(), subscribed - 1);
}
