/*
 * Drives the promotion client from the request it sends to the pictures, links and interval that
 * the game reads from it. Most tests feed a body straight to ApplyBody through PromoWorld::Apply;
 * those about the launch call Init with a local HTTPS server or a placeholder host and step the
 * world until a log line or IsLoaded tells that the load got there. Results are read from the
 * controller's static accessors, and what was cached from MoreGameSave, Preferences and
 * DataFolder.
 */
#include <gtest/gtest.h>

#include "ads/AdsController.h"
#include "engine/io/DataFolder.h"
#include "engine/io/Preferences.h"
#include "promotion/MoreGameSave.h"
#include "promotion/MoreGamesController.h"
#include "tests/promotion/PromoFixture.h"

using namespace engine;
using namespace promo_test;
using MoreGames::MoreGameSave;
using MoreGames::MoreGamesController;

TEST(MoreGamesControllerTest, TheRequestNamesTheGameTheLanguageGroupAndTheSavedLinks) {
    PromoWorld p;
    MoreGamesController::SetHost("promo.test.local:8443");
    // Ukrainian, Belarusian and Russian share the group "ru"; the others, the unknown "xx" among
    // them, fall to "eng".
    for (auto [lang, code] : {std::pair{"uk", "ru"}, {"be", "ru"}, {"ru", "ru"}, {"en", "eng"}, {"de", "eng"}, {"xx", "eng"}}) {
        Device::SetLanguageOverride(std::string(lang));
        // With nothing saved, the three link parameters are still sent, each with an empty value.
        EXPECT_EQ(MoreGamesController::RequestUrl(),
                  std::string("https://promo.test.local:8443/tamselBanner/?game=") + Device::applicationIdentifier() +
                      "&os=android&type=multiple&lang=" + code + "&smallBanner=&Interstitial=&image=")
            << lang;
    }
    // Saved links go percent-encoded but for the unreserved characters: a '+' left raw reached the
    // server as a space.
    Preferences::SetString(MoreGameSave::keyBanner, "https://a.example/x?y=1&z=b+c#top");
    // The percent sign is itself encoded, "100%" becoming "100%25"; left raw, it would read as the
    // start of an escape.
    Preferences::SetString(MoreGameSave::keyInterstitial, "https://b.example/100%");
    // A space becomes %20 rather than '+', a newline keeps its leading zero as %0A, and the two
    // UTF-8 bytes of one letter are escaped one by one as %C3%A9.
    Preferences::SetString(MoreGameSave::keyMoreGame, "c.example/a b\n~_-.\xc3\xa9");
    EXPECT_EQ(MoreGameSave::SavedUrls(),
              "smallBanner=https%3A%2F%2Fa.example%2Fx%3Fy%3D1%26z%3Db%2Bc%23top&Interstitial=https%3A%2F%2Fb.example%2F100%25"
              "&image=c.example%2Fa%20b%0A~_-.%C3%A9");
}

TEST(MoreGamesControllerTest, AReservedPlaceholderHostIsNeverAsked) {
    // The match ignores case, a trailing dot and a port, and looks at the last label of the name,
    // which may be the whole name as in "test".
    for (const char* host : {"promo.shadowmatch.example", "PROMO.EXAMPLE.", "x.invalid:443", "test"})
        EXPECT_TRUE(MoreGamesController::IsPlaceholderHost(host)) << host;
    // A reserved word elsewhere in the name does not count: "promo.example.org" ends in "org", and
    // "examples.com" merely resembles one.
    for (const char* host : {"promo.example.org", "127.0.0.1:8443", "examples.com", "[::1]:443"})
        EXPECT_FALSE(MoreGamesController::IsPlaceholderHost(host)) << host;
    PromoWorld p;
    MoreGamesController::SetHost("promo.shadowmatch.example");
    MoreGamesController::Init();
    // The load must still log its outcome, within 1000 frames and without an error line, so a
    // build with a placeholder host starts quietly.
    ASSERT_TRUE(p.w.world.StepUntil([&] { return p.Logged("MoreGame request: "); }, 1000));
    EXPECT_EQ(p.w.world.Count(LogType::Error), 0);
    EXPECT_FALSE(MoreGamesController::IsLoaded());
}

TEST(MoreGamesControllerTest, TheIntervalIsMinutesBelowSixtyAndSecondsFromThere) {
    PromoWorld p;
    Ads::AdsController::Init();
    // Below 60 the number is multiplied by 60, so 59 gives 3540 s; from 60 on it is taken as it
    // is, so 60 gives one minute, a far shorter delay than 59 does. Zero stays zero.
    for (auto [sent, seconds] : {std::pair{5, 300.f}, {59, 3540.f}, {60, 60.f}, {0, 0.f}, {3600, 3600.f}}) {
        // Logged searches the lines kept so far, so they are cleared to make sure the match below
        // comes from this value.
        p.w.world.ClearLogs();
        p.Apply(Answer({{"ImageInterstitialFrequency", Int(sent)}}));
        EXPECT_FLOAT_EQ(Ads::AdsController::delayBetweenInterstitials(), seconds) << sent;
        // The log line carries the number as sent, not the seconds worked out from it.
        EXPECT_TRUE(p.Logged("interstDelay :" + std::to_string(sent)));
    }
}

TEST(MoreGamesControllerTest, APictureWithoutItsLinkReplacesThePictureKeepsTheLinkAndCachesNothing) {
    PromoWorld p;
    std::vector<std::string> urlsWhenNotified;
    // The subscriber reads the link at the moment it is notified, so the list records whether the
    // controller had set the link before it raised the event.
    MoreGamesController::OnLoadBanner.Add([&](const std::shared_ptr<Texture>&) { urlsWhenNotified.push_back(MoreGamesController::ourBanerUrl()); });

    // There is no actionUrlSmall here: the picture is shown at once, but without a link of its own
    // it must not reach the cache, where it would be paired with an unrelated one.
    p.Apply(Answer({{"imageSmall", Pic(Picture(64, 10))}}));
    ASSERT_NE(MoreGamesController::ourBanner(), nullptr);
    EXPECT_EQ(MoreGamesController::ourBanner()->width, 64);
    EXPECT_EQ(urlsWhenNotified, std::vector<std::string>{""});
    EXPECT_TRUE(p.Logged("Exist url:False"));
    EXPECT_FALSE(DataFolder::Exists(MoreGameSave::keyBanner));
    EXPECT_TRUE(MoreGamesController::IsLoaded());

    // With its link, the subscribers find the new link already in place, and both are cached.
    const std::string png = Picture(32, 5);
    p.Apply(Answer({{"imageSmall", Pic(png)}, {"actionUrlSmall", Str("https://own.example/banner")}}));
    EXPECT_EQ(urlsWhenNotified.back(), "https://own.example/banner");
    EXPECT_TRUE(p.Logged("Exist url:True"));
    EXPECT_EQ(DataFolder::Read(MoreGameSave::keyBanner), png);  // the bytes as sent
    // One key serves both stores: the picture is a file of that name in the data folder and the
    // link a preference of that name. Code that changes one has to keep the other in step.
    EXPECT_EQ(Preferences::GetString(MoreGameSave::keyBanner), "https://own.example/banner");
}

TEST(MoreGamesControllerTest, EachKindLandsInItsOwnPlaceAndAnAnswerWithoutListedKeysOnlyRaisesIsLoaded) {
    PromoWorld p;
    // Keys are matched with their case, so "Image" is as unknown as "somethingElse" and its valid
    // picture is ignored; the answer still counts as loaded.
    p.Apply(Answer({{"somethingElse", Str("x")}, {"Image", Pic(Picture(4, 4))}}));
    EXPECT_TRUE(MoreGamesController::IsLoaded());
    EXPECT_EQ(MoreGamesController::Sprite(), nullptr);
    EXPECT_EQ(MoreGamesController::ourBanner(), nullptr);

    // The first picture is a JPEG and the second a PNG, so both formats go through the decoder.
    // The width of 20 checked below tells the sprite from the interstitial picture, which is 40
    // wide.
    p.Apply(Answer({{"image", Pic(Picture(20, 30, 1, 2, 3, true))},
                    {"actionUrl", Str("https://own.example/more")},
                    {"imageInterstitial", Pic(Picture(40, 30))},
                    {"actionUrlInterstitial", Str("https://own.example/full")}}));
    ASSERT_NE(MoreGamesController::Sprite(), nullptr);
    EXPECT_EQ(MoreGamesController::Sprite()->width(), 20);
    EXPECT_EQ(MoreGamesController::URL(), "https://own.example/more");
    ASSERT_NE(MoreGamesController::ourInterstitial(), nullptr);
    EXPECT_EQ(MoreGamesController::ourInterstitial()->height(), 30);
    EXPECT_EQ(MoreGamesController::ourinterstitialUrl(), "https://own.example/full");
    // Unlike a picture that comes alone, each of these has its link in the same answer, and so
    // both are cached.
    EXPECT_TRUE(MoreGameSave::IsExist(MoreGameSave::keyMoreGame));
    EXPECT_TRUE(MoreGameSave::IsExist(MoreGameSave::keyInterstitial));
}

// A hostile answer ends the load at its step with one logged exception; what came before stays.
TEST(MoreGamesControllerTest, HostileAnswersEndTheLoadAtTheirStepAndKeepWhatCameBefore) {
    // Neither string closes its arrays, so the reader has to stop on depth while it is still going
    // down; one that recursed for each level without a bound would exhaust the stack.
    std::string deep, cut;
    for (int i = 0; i < 100000; ++i) deep += "<array>";
    for (int i = 0; i < 200000; ++i) cut += "<array a=\"/>\">";  // looked empty to a reader that cut at '>'
    std::string huge = Picture(4, 4);
    // A PNG keeps its width at byte 16 and its height at byte 20, each as four bytes with the
    // highest first; 00 00 75 30 is 30000. At four bytes a pixel such a picture would need 3.6 GB.
    for (int at : {16, 20}) {  // the header claims 30000 x 30000
        huge[at] = 0;
        huge[at + 1] = 0;
        huge[at + 2] = char(0x75);
        huge[at + 3] = char(0x30);
    }
    const std::string good = Pic(Picture(8, 6));
    struct Case {
        const char* name;
        std::string body;
        bool frequencyApplied;  // the step before the bad one took effect
        std::string shown = "";  // in the exception line
    };
    const std::vector<Case> cases = {
        {"not a property list", "<html>sorry</html>", false},
        {"a list at the root", "<plist version=\"1.0\"><array><string>x</string></array></plist>", false},
        {"nested 100,000 deep", "<plist version=\"1.0\">" + deep, false},
        {"200,000 arrays behind attributes", "<plist version=\"1.0\"><dict><key>a</key>" + cut, false, "<array>"},
        {"the interval in hex", Answer({{"ImageInterstitialFrequency", "<integer>0x10</integer>"}}), false, "\"0x10\""},
        {"the interval past 64 bits", Answer({{"ImageInterstitialFrequency", "<integer>99999999999999999999</integer>"}}), false,
         "\"99999999999999999999\""},
        {"the interval as 5.0", Answer({{"ImageInterstitialFrequency", "<integer>5.0</integer>"}}), false, "\"5.0\""},
        {"the interval as text", Answer({{"ImageInterstitialFrequency", Str("5")}}), false},
        {"a picture as a number", Answer({{"ImageInterstitialFrequency", Int(7)}, {"image", Int(3)}}), true},
        {"invalid Base64", Answer({{"ImageInterstitialFrequency", Int(7)}, {"image", Str("iVBOR!w0K")}}), true},
        {"bytes that are no picture", Answer({{"ImageInterstitialFrequency", Int(7)}, {"image", Str(engine::Base64::Encode("GIF89a...."))}}), true},
        {"a picture claiming 30000 x 30000", Answer({{"ImageInterstitialFrequency", Int(7)}, {"imageSmall", Pic(huge)}}), true},
        {"a link as a number", Answer({{"ImageInterstitialFrequency", Int(7)}, {"imageInterstitial", good}, {"actionUrlInterstitial", Int(1)}}), true},
        {"a link of 1 MiB", Answer({{"ImageInterstitialFrequency", Int(7)}, {"imageInterstitial", good},
                                    {"actionUrlInterstitial", Str("https://a.example/" + std::string(1 << 20, 'x'))}}), true,
         "\"actionUrlInterstitial\": a link of 1048594 bytes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PromoWorld p;
        Ads::AdsController::Init();
        // The interval is read after Init and before the answer, so a case that fails at the
        // interval can be checked for having left it alone.
        const float before = Ads::AdsController::delayBetweenInterstitials();
        p.Apply(c.body);
        EXPECT_EQ(p.w.world.Count(LogType::Exception), 1);
        if (!c.shown.empty()) {
            // The last log line is cut to 200 characters, since some of these bodies and links are
            // very long.
            EXPECT_TRUE(p.w.world.Has(LogType::Exception, c.shown)) << p.w.world.logs().back().text.substr(0, 200);
        }
        // IsLoaded belongs to the end of the load: it stays false even where the interval has
        // already been applied.
        EXPECT_FALSE(MoreGamesController::IsLoaded());
        EXPECT_EQ(MoreGamesController::ourBanner(), nullptr);
        // An interval of 7 is below 60 and so counts as minutes, 7 x 60 = 420 s.
        EXPECT_FLOAT_EQ(Ads::AdsController::delayBetweenInterstitials(), c.frequencyApplied ? 420.f : before);
        // In the two bad-link cases the interstitial picture itself is good, so this shows that
        // nothing is cached before the link has been accepted.
        EXPECT_FALSE(MoreGameSave::IsExist(MoreGameSave::keyInterstitial));
    }
}

TEST(MoreGamesControllerTest, NoAndAnEmptyBodyEndTheLoadQuietly) {
    // The body "no" is logged as not loaded, an empty one as loaded; neither raises IsLoaded or
    // logs an error.
    for (auto [body, line] : {std::pair{"no", "MoreGame request: not loaded"}, {"", "MoreGame request: loaded"}}) {
        PromoWorld p;
        p.Serve(body);
        MoreGamesController::Init();
        ASSERT_TRUE(p.w.world.StepUntil([&] { return p.Logged("MoreGame request: "); }, 100000));
        // Three more frames give the load time to go wrong after its request line, so that the
        // checks below do not run too early.
        p.w.world.Step(3);
        EXPECT_TRUE(p.Logged("StartLoad"));
        EXPECT_TRUE(p.Logged(line)) << body;
        EXPECT_FALSE(MoreGamesController::IsLoaded());
        EXPECT_EQ(p.w.world.Count(LogType::Error) + p.w.world.Count(LogType::Exception), 0);
        ASSERT_EQ(p.server->targets().size(), 1u);
        EXPECT_NE(p.server->targets()[0].find("/tamselBanner/?game="), std::string::npos);
    }
}

// Offline at launch, the client asks the device again every 60 s of game time and then reads
// the one request sent at launch; the cache restore comes first and notifies the banner once
// more; a request that failed ends the load without a second one.
TEST(MoreGamesControllerTest, OfflineAtLaunchItWaitsInMinutesOfGameTimeAndReadsTheOneRequest) {
    PromoWorld p;
    const std::string cached = Picture(30, 5);
    // Puts a picture and its link in the cache as an earlier run would have left them, for Init to
    // restore.
    MoreGameSave::SaveBanner(MoreGameSave::keyBanner, cached, "https://own.example/cached");
    p.Serve(Answer({{"imageSmall", Pic(Picture(60, 10))}}));
    int notified = 0;
    MoreGamesController::OnLoadBanner.Add([&](const std::shared_ptr<Texture>&) { ++notified; });
    // Set before Init, so that the first look at the device already finds it offline.
    Device::SetReachabilityOverride(false);
    MoreGamesController::Init();
    ASSERT_TRUE(p.w.world.StepUntil([&] { return p.Logged("StartLoad"); }, 100000));
    EXPECT_EQ(notified, 1);  // the cached banner
    EXPECT_EQ(MoreGamesController::ourBanerUrl(), "https://own.example/cached");
    // 150 s takes in the looks at about 60 and 120 s, both of them offline. The 25 s after the
    // connection returns end at about 175 s, just short of the third look at 180 s.
    p.w.world.StepSeconds(150);
    EXPECT_FALSE(p.Logged("MoreGame request: "));
    Device::SetReachabilityOverride(true);
    p.w.world.StepSeconds(25);
    EXPECT_FALSE(p.Logged("MoreGame request: ")) << "the answer is read at the next minute";
    ASSERT_TRUE(p.w.world.StepUntil([&] { return MoreGamesController::IsLoaded(); }, 100000));
    EXPECT_GE(p.w.world.clock().Now(), 180.0);
    // One notification came from the cached picture and the second from the answer, which replaced
    // it.
    EXPECT_EQ(notified, 2);
    EXPECT_EQ(MoreGamesController::ourBanner()->width, 60);
    EXPECT_EQ(MoreGamesController::ourBanerUrl(), "https://own.example/cached");  // no link came
    EXPECT_EQ(p.server->targets().size(), 1u);
}

// A 1 MiB link saved by an earlier version went into every request's query, which then failed
// on every launch: the restore drops such an entry, and the request goes out without it.
TEST(MoreGamesControllerTest, ALinkSavedOverTheBoundIsDroppedSoTheNextAnswerCanReplaceIt) {
    PromoWorld p;
    // SaveBanner stores the link whatever its length; the bound is applied when the cache is
    // restored.
    MoreGameSave::SaveBanner(MoreGameSave::keyBanner, Picture(30, 5), "https://a.example/" + std::string(1 << 20, 'x'));
    p.Serve(Answer({{"imageSmall", Pic(Picture(60, 10))}, {"actionUrlSmall", Str("https://own.example/new")}}));
    MoreGamesController::Init();
    ASSERT_TRUE(p.w.world.StepUntil([&] { return MoreGamesController::IsLoaded(); }, 100000));
    EXPECT_EQ(p.w.world.Count(LogType::Error), 1);
    EXPECT_TRUE(p.w.world.Has(LogType::Error, "the link saved under mg_topBanner is 1048594 bytes"));
    ASSERT_EQ(p.server->targets().size(), 1u);
    // The empty smallBanner shows that the entry was dropped before the request's address was
    // built.
    EXPECT_NE(p.server->targets()[0].find("&smallBanner=&Interstitial="), std::string::npos);
    EXPECT_EQ(MoreGamesController::ourBanerUrl(), "https://own.example/new");
    // The new link now stands under the same key, so the next launch restores it in place of the
    // dropped one.
    EXPECT_EQ(Preferences::GetString(MoreGameSave::keyBanner), "https://own.example/new");
}
