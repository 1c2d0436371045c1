/*
 * Exercises the static DataFolder calls against real directories: storing, replacing, appending
 * and deleting files, refusing names that point elsewhere, and surviving a write that fails
 * part-way. The fixture calls SetPath before each of its tests, because the other calls work in
 * whatever folder was set last. LogRecorder counts logged errors, and Files() lists what is really
 * on disk, so a test also sees leftovers that DataFolder would not report. The path tests at the
 * end use no fixture and check how the folder is chosen and created.
 */
#include "engine/io/DataFolder.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <algorithm>
#include <csignal>
#include <fstream>

#include "tests/device/LogRecorder.h"
#include "tests/io/TempFolder.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

class DataFolderTest : public ::testing::Test {
protected:
    // One level below the temporary folder, so a name such as "../outside.txt" still lands inside
    // it.
    void SetUp() override { DataFolder::SetPath(dir.path / "data"); }
    std::vector<std::string> Files() const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(dir.path / "data")) names.push_back(e.path().filename().string());
        // directory_iterator gives no fixed order, so the names are sorted to compare equal on any
        // file system.
        std::sort(names.begin(), names.end());
        return names;
    }
    testing::TempFolder dir;
};

TEST_F(DataFolderTest, WriteReadExistsDeleteRoundTrip) {
    testing::LogRecorder log;
    EXPECT_TRUE(fs::is_directory(DataFolder::Path()));  // SetPath made it
    EXPECT_FALSE(DataFolder::Exists("banner.png"));
    EXPECT_FALSE(DataFolder::Read("banner.png").has_value());

    // The length is given because a plain literal would end at the first NUL: 8 signature bytes, 2
    // NULs and 6 letters make 16.
    const std::string bytes("\x89PNG\r\n\x1a\n\0\0binary", 16);
    EXPECT_TRUE(DataFolder::Write("banner.png", bytes));
    EXPECT_TRUE(DataFolder::Exists("banner.png"));
    EXPECT_EQ(DataFolder::Read("banner.png"), bytes);

    // 7 bytes over 16: a write that did not cut the old content would leave its tail behind.
    EXPECT_TRUE(DataFolder::Write("banner.png", "shorter"));
    EXPECT_EQ(DataFolder::Read("banner.png"), "shorter");
    EXPECT_EQ(Files(), std::vector<std::string>{"banner.png"});  // no temporary file left behind

    EXPECT_TRUE(DataFolder::Delete("banner.png"));
    EXPECT_FALSE(DataFolder::Exists("banner.png"));
    EXPECT_FALSE(DataFolder::Delete("banner.png"));
    EXPECT_EQ(log.errors(), 0);  // an absent file is a normal miss, not an error
}

TEST_F(DataFolderTest, AppendAddsWholeLines) {
    // The texts passed in have no line end; Append adds it.
    EXPECT_TRUE(DataFolder::Append("analytics.log", R"({"event":"EnterInGame"})"));
    EXPECT_TRUE(DataFolder::Append("analytics.log", R"({"event":"LoadScene:Game"})"));
    EXPECT_EQ(DataFolder::Read("analytics.log"), "{\"event\":\"EnterInGame\"}\n{\"event\":\"LoadScene:Game\"}\n");
}

TEST_F(DataFolderTest, NamesThatLeaveTheFolderAreRefused) {
    std::ofstream(dir.path / "outside.txt") << "secret";
    // "." and the empty name would mean the folder itself. Five calls for each name, one error
    // from each, hence the 5 below.
    for (const char* name : {"../outside.txt", "..", ".", "", "sub/file", "/etc/passwd", "a\\b"}) {
        testing::LogRecorder log;
        EXPECT_FALSE(DataFolder::Exists(name)) << name;
        EXPECT_FALSE(DataFolder::Read(name).has_value()) << name;
        EXPECT_FALSE(DataFolder::Write(name, "x")) << name;
        EXPECT_FALSE(DataFolder::Append(name, "x")) << name;
        EXPECT_FALSE(DataFolder::Delete(name)) << name;
        EXPECT_EQ(log.errors(), 5) << name;
    }
    EXPECT_TRUE(fs::exists(dir.path / "outside.txt"));
}

TEST_F(DataFolderTest, AFailedWriteKeepsTheOldFile) {
    ASSERT_TRUE(DataFolder::Write("cache", "old"));
    // A file-size limit makes the write fail half-way, as a full disk would.
    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    // Going past the limit raises SIGXFSZ, which by default ends the process; when ignored, the
    // write call returns an error instead.
    auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    // Only the soft limit is lowered, so the process may raise it again. Four bytes hold "old" but
    // not the 28 of the new text.
    small.rlim_cur = 4;
    setrlimit(RLIMIT_FSIZE, &small);
    testing::LogRecorder log;
    bool written = DataFolder::Write("cache", "a text longer than the limit");
    // Restored before any check runs, since the limit holds for every file this process writes.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);

    EXPECT_FALSE(written);
    EXPECT_EQ(log.errors(), 1);
    EXPECT_EQ(DataFolder::Read("cache"), "old");
    EXPECT_EQ(Files(), std::vector<std::string>{"cache"});  // the half-written file is gone
}

TEST_F(DataFolderTest, AFolderInTheFilesPlaceIsAnError) {
    fs::create_directory(DataFolder::Path() / "cache");
    // A file inside shows that the folder is not emptied or replaced to make room.
    std::ofstream(DataFolder::Path() / "cache" / "keep") << "kept";
    testing::LogRecorder log;
    EXPECT_FALSE(DataFolder::Write("cache", "new"));
    EXPECT_EQ(log.errors(), 1);
    EXPECT_TRUE(fs::exists(DataFolder::Path() / "cache" / "keep"));
    EXPECT_EQ(Files(), std::vector<std::string>{"cache"});
}

// The per-user folder follows $XDG_DATA_HOME, then $HOME; without either it is the account's own
// home as the system records it, never the folder the game was started from.
TEST(DataFolderPathTest, ThePerUserFolderComesFromTheEnvironmentElseFromTheAccount) {
    using P = std::optional<fs::path>;
    // The trailing slash counts: fs::path compares element by element, and "/x/Game/Game" without
    // it would differ.
    EXPECT_EQ(DataFolder::PerUserPath("/x", "/home/a", "/home/b", "Game"), P("/x/Game/Game/"));
    EXPECT_EQ(DataFolder::PerUserPath(nullptr, "/home/a", "/home/b", "Game"), P("/home/a/.local/share/Game/Game/"));
    // An empty variable is treated like an unset one.
    EXPECT_EQ(DataFolder::PerUserPath("", "", "/home/b", "Game"), P("/home/b/.local/share/Game/Game/"));
    EXPECT_EQ(DataFolder::PerUserPath(nullptr, nullptr, nullptr, "Game"), std::nullopt);
}

TEST(DataFolderPathTest, APathThatIsNotAFolderIsRefused) {
    testing::TempFolder dir;
    std::ofstream(dir.path / "file") << "x";
    std::string error;
    EXPECT_FALSE(DataFolder::SetPath("/dev/null", &error));
    EXPECT_NE(error.find("/dev/null"), std::string::npos) << error;
    // "file" is a regular file, so no folder can be made below it; in the next line neither "new"
    // nor "sub" exists and both are made.
    EXPECT_FALSE(DataFolder::SetPath(dir.path / "file" / "sub", &error));
    EXPECT_TRUE(DataFolder::SetPath(dir.path / "new" / "sub", &error)) << error;
}

}  // namespace
}  // namespace engine
