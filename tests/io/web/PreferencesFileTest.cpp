// The browser build's preference store (engine/io/web/Preferences.cpp), built natively: what it
// keeps of the desktop store's guarantees.
#include "engine/io/Preferences.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "tests/device/LogRecorder.h"
#include "tests/io/TempFolder.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// Preferences is reached through static calls, so a store left open by one test would still be
// open in the next; it is closed on both sides of each test. TearDown runs before the fixture's
// members are destroyed, so the store is closed by the time dir removes the folder under it.
class PreferencesFileTest : public ::testing::Test {
protected:
    void SetUp() override { Preferences::Close(); }
    void TearDown() override { Preferences::Close(); }
    fs::path File() const { return dir.path / Preferences::fileName; }
    // Gives the bytes as they stand: binary mode prevents newline translation, and the buffer
    // iterator skips no whitespace as >> would. A file that cannot be opened reads as an empty
    // string.
    std::string Read(const fs::path& file) const {
        std::ifstream in(file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    testing::TempFolder dir;
};

TEST_F(PreferencesFileTest, IntegersAndStringsPersistAcrossReopening) {
    // The recorder lives from before the first Open to the last line, so the zero at the end also
    // covers the reopenings and the reads of the wrong kind.
    testing::LogRecorder log;
    Preferences::Open(dir.path);
    EXPECT_FALSE(Preferences::HasKey("soundMode"));
    EXPECT_EQ(Preferences::GetInt("soundMode", 1), 1);
    Preferences::SetInt("soundMode", -7);
    Preferences::SetString("firstRunData", "12/23/2026 2:09:52 PM");
    Preferences::SetString("\"quoted\" key", "ünïcödé, \"quotes\" and \\ backslashes");
    Preferences::SetString("empty", "");
    Preferences::Close();

    Preferences::Open(dir.path);
    EXPECT_EQ(Preferences::GetInt("soundMode", 1), -7);
    EXPECT_EQ(Preferences::GetString("firstRunData"), "12/23/2026 2:09:52 PM");
    EXPECT_EQ(Preferences::GetString("\"quoted\" key"), "ünïcödé, \"quotes\" and \\ backslashes");
    // An empty string is a value, not an absence. HasKey is asked because the text alone could not
    // tell it from a missing key with an empty default.
    EXPECT_TRUE(Preferences::HasKey("empty"));
    EXPECT_EQ(Preferences::GetString("soundMode", "none"), "none");  // the other kind: the default
    EXPECT_EQ(Preferences::GetInt("firstRunData", 5), 5);
    Preferences::SetString("soundMode", "on");  // the other kind replaces the value
    EXPECT_EQ(Preferences::GetInt("soundMode", 9), 9);
    Preferences::DeleteKey("soundMode");
    EXPECT_FALSE(Preferences::HasKey("soundMode"));
    // The deletion must reach the file too, or the key would come back with this reopening.
    Preferences::Close();
    Preferences::Open(dir.path);
    EXPECT_FALSE(Preferences::HasKey("soundMode"));
    EXPECT_TRUE(Preferences::HasKey("firstRunData"));
    Preferences::DeleteAll();
    Preferences::Close();
    Preferences::Open(dir.path);
    EXPECT_FALSE(Preferences::HasKey("firstRunData"));
    EXPECT_EQ(log.errors(), 0);
}

TEST_F(PreferencesFileTest, AFileThatIsNotAStoreIsMovedAsideAsItWas) {
    // The explicit length of the last entry keeps its four zero bytes; built from the literal
    // alone, the string would end at the first and be empty.
    const std::string contents[] = {
        "this is not a store, it is a note",
        R"({"shadowmatch-preferences":1,"values":{"soundMode":0,"firstRu)",  // cut short
        R"({"shadowmatch-preferences":2,"values":{}})",                          // a later version
        R"({"shadowmatch-preferences":1,"values":{"soundMode":[1,2]}})",         // a foreign kind
        std::string("\0\0\0\0", 4),
    };
    // Numbers both the sample and the copy set aside. Earlier copies stay in the folder, so the
    // third sample is expected under the suffix ".damaged-3".
    int n = 0;
    for (const std::string& bytes : contents) {
        ++n;
        // The unnamed stream is destroyed at the end of this statement, which flushes and closes
        // the file before Open reads it.
        std::ofstream(File(), std::ios::binary) << bytes;
        testing::LogRecorder log;
        Preferences::Open(dir.path);
        EXPECT_GE(log.errors(), 1) << n;
        EXPECT_EQ(Read(dir.path / (std::string(Preferences::fileName) + ".damaged-" + std::to_string(n))), bytes) << n;
        // Moving the bad file away must leave a working store, so a new value has to survive
        // another reopening.
        Preferences::SetInt("soundMode", n);
        Preferences::Close();
        Preferences::Open(dir.path);
        EXPECT_EQ(Preferences::GetInt("soundMode"), n) << n;
        Preferences::Close();
        fs::remove(File());
    }
}

TEST_F(PreferencesFileTest, AChangeIsWholeOrNotAtAll) {
    Preferences::Open(dir.path);
    Preferences::SetInt("soundMode", 1);
    // Read while the store is still open, so SetInt must have written the file by the time it
    // returns.
    const std::string before = Read(File());
    // A write that cannot be made (its temporary name is taken by a folder): file and values as
    // they were, and said.
    fs::path partial = File();
    partial += ".new";
    // The inner folder keeps the blocking one from being empty, so a plain remove of that name
    // fails as well.
    fs::create_directories(partial / "x");
    {
        testing::LogRecorder log;
        Preferences::SetInt("soundMode", 0);
        EXPECT_FALSE(Preferences::SetStrings({{"mg_topBanner", "a.png"}, {"mg_topBanner_url", "https://a"}}));
        // One error for each refused call, not for each key: SetInt gives one and the pair in
        // SetStrings gives one.
        EXPECT_EQ(log.errors(), 2);
    }
    EXPECT_EQ(Preferences::GetInt("soundMode"), 1);
    EXPECT_FALSE(Preferences::HasKey("mg_topBanner"));
    EXPECT_EQ(Read(File()), before);
    fs::remove_all(partial);
    // Text that is not UTF-8 is refused, not mangled; with it the other keys of the same commit.
    {
        testing::LogRecorder log;
        // The bytes FF and FE never occur in UTF-8. "a.png" would be accepted alone and is refused
        // only for sharing the call.
        EXPECT_FALSE(Preferences::SetStrings({{"mg_topBanner", "a.png"}, {"bad", std::string("\xff\xfe", 2)}}));
        EXPECT_EQ(log.errors(), 1);
    }
    EXPECT_FALSE(Preferences::HasKey("bad"));
    EXPECT_FALSE(Preferences::HasKey("mg_topBanner"));
    EXPECT_TRUE(Preferences::SetStrings({{"mg_topBanner", "a.png"}, {"mg_topBanner_url", "https://a"}}));
    Preferences::Close();
    Preferences::Open(dir.path);
    EXPECT_EQ(Preferences::GetString("mg_topBanner_url"), "https://a");
    const std::string whole = Read(File());
    // A write cut short leaves only its temporary file: the store opens with the last whole values.
    Preferences::Close();
    // Written after Close, so the next Open finds a broken temporary file beside a whole store; it
    // must drop the former without logging an error.
    std::ofstream(partial, std::ios::binary) << R"({"shadowmatch-preferences":1,"val)";
    testing::LogRecorder log;
    Preferences::Open(dir.path);
    EXPECT_EQ(Preferences::GetInt("soundMode"), 1);
    EXPECT_EQ(Read(File()), whole);
    EXPECT_EQ(log.errors(), 0);
    EXPECT_FALSE(fs::exists(partial));
}

}  // namespace
}  // namespace engine
