// The project parameters file: the store link and the ad ids copied where they are used, once,
// with "Replace ids" after them; what a file that is short of parts leaves alone.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "ads/AdsController.h"
#include "ads/ConfigAds.h"
#include "app/GlobalController.h"
#include "app/ProjectPlugisnsParametersController.h"
#include "engine/core/World.h"
#include "engine/device/Log.h"
#include "engine/io/Resources.h"
#include "tests/support/GameWorld.h"

namespace fs = std::filesystem;

namespace {
// Holds all the values that the parameters file may replace, so a single comparison covers both
// what changed and what had to stay.
struct Snapshot {
    std::string interstitial, interstitialIOS, banner, bannerIOS, videoAndroid, videoIOS, link;
    bool operator==(const Snapshot&) const = default;
};

Snapshot Now(const Ads::ConfigAds& c) {
    // The values are matched to the fields by position, and all are strings, so a swapped pair
    // would still compile. Keep this order in step with the struct. Without a controller the link
    // reads as empty.
    return {c.InterestitialId(), c.interestitialIOSId(), c.BannerId(), c.bannerIOSId(), c.unityAds.androidId,
            c.unityAds.IOSId, GlobalController::current ? GlobalController::current->rateUsGameLink() : ""};
}

// A resources root with the game's "Ads" asset and the given project parameters file.
struct Params {
    // Members are built in the order they are declared: the world has to exist before the root can
    // be taken from its data folder.
    engine::test::GameWorld w;
    fs::path root = w.world.dataDir() / "assets";
    std::shared_ptr<Ads::ConfigAds> config;
    std::optional<Snapshot> atReplace;  // the values when "Replace ids" was logged

    // Builds the folder, creates the global controller, then creates the parameters controller,
    // whose set-up does the copying. A null file means that no parameters file is written at all.
    explicit Params(const char* file) {
        fs::create_directories(root / "Data");
        fs::copy_file(engine::test::SourceAssets() / "Ads.json", root / "Ads.json");
        fs::create_directories(root / "Localisation");
        fs::copy_file(engine::test::SourceAssets() / "Localisation" / "English.json", root / "Localisation" / "English.json");
        if (file) std::ofstream(root / "Data" / "Params.json") << file;
        engine::Resources::SetRoot(root);
        // The test keeps this pointer and later reads the replaced ids through it, so the
        // controller must change this same object and not a copy.
        config = engine::Resources::LoadConfig<Ads::ConfigAds>("Ads");
        engine::World::Get().BeginBuild();  // set-up runs once the fields are set, as in a scene
        engine::GameObject::Create("GlobalController")->AddComponent<GlobalController>()->englishLocalisationTextAssetPath =
            "Localisation/English";
        engine::World::Get().EndBuild();
        // Gives the link a known value before the file is applied, so a case that leaves it alone
        // can be told from one that empties it.
        GlobalController::current->SetRateUsGameLink("https://store.example/old");
        // Subscribed before the second build, because the line is logged while that build is set
        // up. The values are copied at that moment, so a change made after the line would show as
        // a difference.
        int id = engine::Log::Subscribe([this](const std::string& text, const std::string&, engine::LogType) {
            if (text == "Replace ids") atReplace = Now(*config);
        });
        // From here on the counts cover the parameters controller alone, not the set-up of the
        // global one.
        w.world.ClearLogs();
        engine::World::Get().BeginBuild();
        engine::GameObject::Create("Params")->AddComponent<ProjectPlugisnsParametersController>()->projectPlugisnsParametersJSONFilePath =
            "Data/Params";
        engine::World::Get().EndBuild();
        engine::Log::Unsubscribe(id);
    }
    int replaced() const { return w.world.Count(engine::LogType::Log, "Replace ids"); }
    int errors() const { return w.world.Count(engine::LogType::Error); }
};

// The ids of the copied "Ads" asset plus the link set in Params. Changing an id in that asset
// means changing it here too.
const Snapshot kAsset{"shadowmatch-test-interstitial", "shadowmatch-test-interstitial", "shadowmatch-test-banner",
                      "shadowmatch-test-banner", "shadowmatch-test-video", "shadowmatch-test-video",
                      "https://store.example/old"};
}  // namespace

TEST(ProjectPlugisnsParametersControllerTest, TheFilesValuesReplaceTheAssetsOnceAndThenReplaceIdsIsLogged) {
    // One AdMob id serves both platforms, so "inter-1" is expected twice. Members that nothing
    // reads, such as Extra and NotAMember, must not cause an error.
    Params p(R"({"RateUsGameLink": "https://store.example/new", "GoogleAnalyticsTrackingCode": "x",
                 "ChartboostParameters": {"ChartboostAppID": "a", "ChartboostAppSignature": "b"},
                 "AdMobParameters": {"InterestitialId": "inter-1", "BannerId": "banner-1", "Extra": 5},
                 "UnityParameters": {"IdAndroid": "video-a", "IdIOS": "video-i"}, "NotAMember": [1, 2]})");
    const Snapshot expected{"inter-1", "inter-1", "banner-1", "banner-1", "video-a", "video-i", "https://store.example/new"};
    EXPECT_EQ(Now(*p.config), expected);
    EXPECT_EQ(p.replaced(), 1);
    // An empty optional must end the test here, before the next line dereferences it.
    ASSERT_TRUE(p.atReplace);
    EXPECT_EQ(*p.atReplace, expected) << "logged after every value is in place";
    EXPECT_EQ(p.errors(), 0);
    EXPECT_EQ(ProjectPlugisnsParametersController::current->currentProjectPlugisnsParameters.ChartboostParameters.ChartboostAppID, "a");
    EXPECT_EQ(Ads::AdsController::config(), nullptr) << "the scheduler was not initialised here";
}

TEST(ProjectPlugisnsParametersControllerTest, WhatAFileLacksLeavesTheIdsItWouldSet) {
    struct Case {
        const char* name;
        const char* file;
        Snapshot expected;
        int errors;
        int replaced;
    };
    // With the iOS video id empty, even the given Android id is not copied, so both video ids stay
    // as in the asset. The banner id and the link have no such guard: missing from the file, they
    // are copied as empty strings.
    Snapshot onlyAndroid = kAsset;
    onlyAndroid.interstitial = onlyAndroid.interstitialIOS = "inter-2";
    onlyAndroid.banner = onlyAndroid.bannerIOS = "";
    onlyAndroid.link = "";
    // Without the AdMob part its four ids stay and one error is logged, yet the video ids and the
    // link are still copied and "Replace ids" still follows.
    Snapshot noAdMob = kAsset;
    noAdMob.videoAndroid = "va";
    noAdMob.videoIOS = "vi";
    noAdMob.link = "https://store.example/3";
    for (const Case& c : {
             Case{"only the Android video id; empty banner id and link copied as they are",
                  R"({"AdMobParameters": {"InterestitialId": "inter-2"}, "UnityParameters": {"IdAndroid": "video-a", "IdIOS": ""}})",
                  onlyAndroid, 0, 1},
             Case{"no AdMobParameters",
                  R"({"RateUsGameLink": "https://store.example/3", "UnityParameters": {"IdAndroid": "va", "IdIOS": "vi"}})",
                  noAdMob, 1, 1},
             Case{"not JSON", "{\"AdMobParameters\": ", kAsset, 1, 0},
             Case{"no file", nullptr, kAsset, 1, 0},
         }) {
        // A new Params for each case starts again from the asset's ids and the old link, so no
        // case sees what another replaced.
        Params p(c.file);
        EXPECT_EQ(Now(*p.config), c.expected) << c.name;
        EXPECT_EQ(p.errors(), c.errors) << c.name;
        EXPECT_EQ(p.replaced(), c.replaced) << c.name;
    }
}
