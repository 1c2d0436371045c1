#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <random>
#include <thread>

#include "engine/io/DataFolder.h"
#include "engine/io/Preferences.h"
#include "promotion/MoreGameSave.h"
#include "tests/promotion/PromoFixture.h"

using namespace engine;
using namespace promo_test;
using MoreGames::MoreGameSave;

namespace {
struct Read {
    bool called = false;
    std::shared_ptr<Texture> texture;
    std::string url;
};
Read ReadBack(PromoWorld& p, const std::string& key) {
    Read r;
    p.Run(MoreGameSave::GetBannerAsync(key, [&r](std::shared_ptr<Texture> t, const std::string& url) {
        EXPECT_FALSE(r.called) << "the callback runs once";
        r.called = true;
        r.texture = std::move(t);
        r.url = url;
    }));
    EXPECT_TRUE(r.called);
    return r;
}
}  // namespace

TEST(MoreGameSaveTest, SavedEntriesReadBackAndTheirLinksFillTheQueryInOrder) {
    PromoWorld p;
    EXPECT_EQ(MoreGameSave::SavedUrls(), "smallBanner=&Interstitial=&image=");
    const std::string a = Picture(12, 3), b = Picture(40, 30, 9, 9, 9, true), c = Picture(5, 5);
    MoreGameSave::SaveBanner(MoreGameSave::keyBanner, a, "https://a.example/");
    p.Run(MoreGameSave::SaveBannerAsync(MoreGameSave::keyInterstitial, b, "https://b.example/"));
    MoreGameSave::SaveBanner(MoreGameSave::keyMoreGame, c, "https://c.example/");
    EXPECT_EQ(MoreGameSave::SavedUrls(),
              "smallBanner=https%3A%2F%2Fa.example%2F&Interstitial=https%3A%2F%2Fb.example%2F&image=https%3A%2F%2Fc.example%2F");
    EXPECT_EQ(DataFolder::Read(MoreGameSave::keyInterstitial), b);
    Read r = ReadBack(p, MoreGameSave::keyInterstitial);
    ASSERT_NE(r.texture, nullptr);
    EXPECT_EQ(r.texture->width, 40);
    EXPECT_EQ(r.url, "https://b.example/");
    std::string url;
    auto blocking = MoreGameSave::GetBanner(MoreGameSave::keyBanner, url);
    ASSERT_NE(blocking, nullptr);
    EXPECT_EQ(blocking->height, 3);
    EXPECT_EQ(url, "https://a.example/");
}

TEST(MoreGameSaveTest, HalfEntriesAndUnreadablePicturesReadAsTheyShould) {
    PromoWorld p;
    // A link without a file: at once, no picture, the link.
    Preferences::SetString(MoreGameSave::keyBanner, "https://only-link.example/");
    Read r = ReadBack(p, MoreGameSave::keyBanner);
    EXPECT_EQ(r.texture, nullptr);
    EXPECT_EQ(r.url, "https://only-link.example/");
    EXPECT_FALSE(MoreGameSave::IsExist(MoreGameSave::keyBanner));
    // A file without a link: the picture and an empty link.
    DataFolder::Write(MoreGameSave::keyMoreGame, Picture(7, 9));
    r = ReadBack(p, MoreGameSave::keyMoreGame);
    ASSERT_NE(r.texture, nullptr);
    EXPECT_EQ(r.url, "");
    EXPECT_FALSE(MoreGameSave::IsExist(MoreGameSave::keyMoreGame));
    // Bytes that are no picture, and an 8 x 8 picture (taken for the decoder's placeholder).
    for (const std::string& bytes : {std::string("not a picture"), Picture(8, 8)}) {
        p.w.world.ClearLogs();
        DataFolder::Write(MoreGameSave::keyInterstitial, bytes);
        Preferences::SetString(MoreGameSave::keyInterstitial, "https://x.example/");
        r = ReadBack(p, MoreGameSave::keyInterstitial);
        EXPECT_EQ(r.texture, nullptr);
        EXPECT_EQ(r.url, "https://x.example/");
        EXPECT_EQ(p.w.world.Count(LogType::Error, "Image not found"), 1);
    }
}

// With the disk nearly full the new picture could not be written, and the old, intact link was
// deleted: the next launch showed the old picture with no link. Now the old pair stays whole.
TEST(MoreGameSaveTest, AFailedSaveKeepsTheOldPairAndClearRemovesBothHalvesTwiceOver) {
    PromoWorld p;
    const std::string old = Picture(30, 3);
    MoreGameSave::SaveBanner(MoreGameSave::keyBanner, old, "https://old.example/");
    // A file-size limit (as a full disk would) makes every write of the new picture fail.
    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    small.rlim_cur = 64 << 10;
    setrlimit(RLIMIT_FSIZE, &small);
    const std::string big(200 << 10, 'x');
    MoreGameSave::SaveBanner(MoreGameSave::keyBanner, big, "https://new.example/");
    p.Run(MoreGameSave::SaveBannerAsync(MoreGameSave::keyBanner, big, "https://new.example/"));
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);
    EXPECT_EQ(p.w.world.Count(LogType::Error, "Err: not save banner mg_topBanner"), 2);
    Read r = ReadBack(p, MoreGameSave::keyBanner);
    ASSERT_NE(r.texture, nullptr);
    EXPECT_EQ(r.texture->width, 30);
    EXPECT_EQ(r.url, "https://old.example/");
    EXPECT_EQ(DataFolder::Read(MoreGameSave::keyBanner), old);
    for (auto& entry : std::filesystem::directory_iterator(DataFolder::Path()))
        EXPECT_EQ(entry.path().filename().string().find("mg_topBanner."), std::string::npos) << entry.path();

    MoreGameSave::SaveBanner(MoreGameSave::keyMoreGame, Picture(4, 4), "https://m.example/");
    ASSERT_TRUE(MoreGameSave::IsExist(MoreGameSave::keyMoreGame));
    MoreGameSave::Clear(MoreGameSave::keyMoreGame);
    EXPECT_FALSE(Preferences::HasKey(MoreGameSave::keyMoreGame));
    EXPECT_FALSE(DataFolder::Exists(MoreGameSave::keyMoreGame));
    p.w.world.ClearLogs();
    MoreGameSave::Clear(MoreGameSave::keyMoreGame);
    EXPECT_EQ(p.w.world.Count(LogType::Error), 0);
}

// A damaged cache file is removed at launch, so the next launch starts clean.
TEST(MoreGameSaveTest, ADamagedCacheEntryIsRemovedByTheRestore) {
    PromoWorld p;
    DataFolder::Write(MoreGameSave::keyBanner, Picture(40, 8).substr(0, 50));
    Preferences::SetString(MoreGameSave::keyBanner, "https://b.example/");
    MoreGameSave::SaveBanner(MoreGameSave::keyMoreGame, Picture(10, 10), "https://m.example/");
    MoreGames::MoreGamesController::SetHost("promo.shadowmatch.example");  // no request
    MoreGames::MoreGamesController::Init();
    ASSERT_TRUE(p.w.world.StepUntil([&] { return p.Logged("StartLoad"); }, 100000));
    EXPECT_EQ(MoreGames::MoreGamesController::ourBanner(), nullptr);
    EXPECT_FALSE(DataFolder::Exists(MoreGameSave::keyBanner));
    EXPECT_FALSE(Preferences::HasKey(MoreGameSave::keyBanner));
    ASSERT_NE(MoreGames::MoreGamesController::Sprite(), nullptr);
    EXPECT_EQ(MoreGames::MoreGamesController::URL(), "https://m.example/");
}

// A save killed at any moment leaves the old picture or the new one, never a part of either.
TEST(MoreGameSaveTest, AKillDuringSavesNeverLeavesAHalfWrittenPicture) {
    PromoWorld p;
    const std::string a = Picture(300, 200, 10, 20, 30), b = Picture(200, 300, 200, 100, 0, true);
    const auto file = DataFolder::Path() / MoreGameSave::keyBanner;
    std::mt19937 random(7);
    int killedMidWrite = 0;
    bool saved = false;
    for (int round = 0; round < 200; ++round) {
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            std::string error;
            for (int i = 0;; ++i) DataFolder::WriteFile(file, i % 2 ? a : b, error);
        }
        std::this_thread::sleep_for(std::chrono::microseconds(200 + random() % 3000));
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        std::ifstream in(file, std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), {});
        // Empty only until the first save has ended (on a busy machine the first writers may all be
        // killed before one ends); from then on always one whole picture.
        ASSERT_TRUE(bytes == a || bytes == b || (!saved && bytes.empty())) << "round " << round << ": " << bytes.size() << " bytes";
        saved = saved || !bytes.empty();
        for (auto& entry : std::filesystem::directory_iterator(DataFolder::Path()))
            if (entry.path().filename().string().find(".tmp-") != std::string::npos) {
                ++killedMidWrite;
                std::filesystem::remove(entry.path());
            }
    }
    EXPECT_GT(killedMidWrite, 0) << "no kill landed inside a write";
}

// The picture went in place before its link was stored, so a kill between the two paired one
// answer's picture with the other's link (60 kills of 160 did), and the temporary files of killed
// writes stayed for ever. Now each read finds a picture with its own link, or none before the
// first save ended, and the start removes what killed writes left.
TEST(MoreGameSaveTest, AKillDuringSavesNeverPairsAPictureWithTheOtherAnswersLink) {
    PromoWorld p;
    const std::string a = Picture(300, 200, 10, 20, 30), b = Picture(200, 300, 200, 100, 0, true);
    const std::filesystem::path folder = DataFolder::Path();
    auto stale = [&] {
        int n = 0;
        for (auto& entry : std::filesystem::directory_iterator(folder))
            if (entry.path().filename().string().find(".tmp-") != std::string::npos) ++n;
        return n;
    };
    std::mt19937 random(11);
    bool saved = false;
    int staleSeen = 0, pairsRead = 0;
    for (int round = 0; round < 150; ++round) {
        Preferences::Close();  // a store is not carried across fork
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            Preferences::Open(folder);
            for (int i = 0;; ++i)
                MoreGameSave::SaveBanner(MoreGameSave::keyBanner, i % 2 ? a : b, i % 2 ? "https://a.example/" : "https://b.example/");
        }
        std::this_thread::sleep_for(std::chrono::microseconds(500 + random() % 15000));
        kill(child, SIGKILL);
        waitpid(child, nullptr, 0);
        Preferences::Open(folder);
        staleSeen += stale();
        MoreGameSave::RemoveStaleFiles();
        ASSERT_EQ(stale(), 0);
        Read r = ReadBack(p, MoreGameSave::keyBanner);
        if (!r.texture) {
            ASSERT_FALSE(saved) << "round " << round << ": an entry read as none after a save had ended";
            continue;
        }
        saved = true;
        ++pairsRead;
        ASSERT_EQ(r.url, r.texture->width == 300 ? "https://a.example/" : "https://b.example/") << "round " << round;
    }
    EXPECT_GT(pairsRead, 100);
    EXPECT_GT(staleSeen, 0) << "no kill landed inside a write";
}
