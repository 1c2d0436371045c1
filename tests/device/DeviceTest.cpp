/*
 * Checks the process-wide answers of Device: language, links, reachability, quit requests and the
 * program's identity. All of it is static state, so the tests steer it through overrides and an
 * environment variable, then read it back through the same class. The fixture resets that state on
 * both sides of a test, and only the program identity outlives a reset.
 */
#include "engine/device/Device.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "tests/device/LogRecorder.h"

namespace engine {
namespace {

class DeviceTest : public ::testing::Test {
protected:
    void SetUp() override { Device::ResetForTests(); }
    // The environment belongs to the process, so a locale left set here would leak into later
    // tests.
    void TearDown() override {
        Device::ResetForTests();
        unsetenv("SDL_PREFERRED_LOCALES");
    }
};

// Only the part before an underscore, hyphen or dot decides, in either letter case: "FR-ca" is
// read as "fr". The bare "C" locale counts as English, and a full word such as "english" is not a
// code.
TEST_F(DeviceTest, LanguageFromCodeReadsTheLanguagePart) {
    struct Case {
        const char* code;
        SystemLanguage language;
    };
    const Case cases[] = {
        {"en", SystemLanguage::English},       {"en_US", SystemLanguage::English},
        {"fr", SystemLanguage::French},        {"FR-ca", SystemLanguage::French},
        {"de_DE.UTF-8", SystemLanguage::German}, {"pt_BR", SystemLanguage::Portuguese},
        {"ru", SystemLanguage::Russian},       {"es_MX", SystemLanguage::Spanish},
        {"uk", SystemLanguage::Ukrainian},     {"uk_UA", SystemLanguage::Ukrainian},
        {"be_BY", SystemLanguage::Belarusian}, {"it", SystemLanguage::Italian},
        {"zh_Hans", SystemLanguage::Chinese},  {"ja", SystemLanguage::Japanese},
        {"C", SystemLanguage::English},        {"xx", SystemLanguage::Unknown},
        {"", SystemLanguage::Unknown},         {"english", SystemLanguage::Unknown},
    };
    for (const Case& c : cases) EXPECT_EQ(Device::LanguageFromCode(c.code), c.language) << c.code;
}

TEST_F(DeviceTest, SystemLanguageFollowsOverrideThenDesktopLocale) {
    // The list is in order of preference, so Ukrainian wins over the English that follows it. The
    // last argument lets setenv replace a value that is already there.
    setenv("SDL_PREFERRED_LOCALES", "uk_UA,en_US", 1);
    EXPECT_EQ(Device::systemLanguage(), SystemLanguage::Ukrainian);
    setenv("SDL_PREFERRED_LOCALES", "pt_BR", 1);
    // The changed variable shows up at once, so the first answer must not be cached.
    EXPECT_EQ(Device::systemLanguage(), SystemLanguage::Portuguese);
    Device::SetLanguageOverride("fr");
    EXPECT_EQ(Device::systemLanguage(), SystemLanguage::French);
    // Clearing the override hands the decision back to the locale, which is still Portuguese.
    Device::SetLanguageOverride(std::nullopt);
    EXPECT_EQ(Device::systemLanguage(), SystemLanguage::Portuguese);
}

TEST_F(DeviceTest, OpenURLHandsOnlyHttpLinksWithAHost) {
    Device::SetRecordOpenedUrls(true);
    testing::LogRecorder log;
    const char* accepted[] = {
        "https://example.org/app?id=1",
        "HTTP://example.org",
        "Https://user@example.org:8080/path",
        "http://[::1]:8080/",
    };
    const char* refused[] = {
        "",
        "example.org",
        "ftp://example.org/file",
        "market://details?id=org.game",
        "javascript:alert(1)",
        "file:///etc/passwd",
        "https://",
        "https:///path",
        "http://:80/",
        "https//example.org",
        "https://exa\nmple.org",
    };
    for (const char* url : accepted) Device::OpenURL(url);
    EXPECT_EQ(log.errors(), 0);
    for (const char* url : refused) {
        // Cleared for each link, so the check means exactly one error per refusal and not a
        // growing total.
        log.Reset();
        Device::OpenURL(url);
        EXPECT_EQ(log.errors(), 1) << url;
    }
    // Compared after both loops, so it also proves that no refused link was recorded and that
    // accepted ones keep their order and spelling.
    EXPECT_EQ(Device::openedUrls(), std::vector<std::string>(std::begin(accepted), std::end(accepted)));
}

TEST_F(DeviceTest, ReachabilityOverrideAndQuitRequests) {
    Device::SetReachabilityOverride(false);
    EXPECT_FALSE(Device::internetReachable());
    Device::SetReachabilityOverride(true);
    EXPECT_TRUE(Device::internetReachable());

    EXPECT_FALSE(Device::quitRequested());
    Device::Quit();
    // A repeated request is counted as well, so the count reaches 2 while the flag simply stays
    // set.
    Device::Quit();
    EXPECT_TRUE(Device::quitRequested());
    EXPECT_EQ(Device::quitCount(), 2);
    Device::ResetForTests();
    EXPECT_FALSE(Device::quitRequested());
    EXPECT_EQ(Device::quitCount(), 0);
}

TEST_F(DeviceTest, TheProgramNamesItselfAndKeepsItsNameAcrossResets) {
    // A reset does not bring the identity back, so the test has to save it here and restore it
    // itself at the end.
    const ProgramIdentity before = Device::program();
    Device::SetProgram({"puzzle", "Puzzle", "PuzzleData", "org.example.puzzle", "2.3"});
    Device::ResetForTests();
    EXPECT_EQ(Device::applicationIdentifier(), "org.example.puzzle");
    EXPECT_EQ(Device::program().dataFolder, "PuzzleData");
    Device::SetProgram(before);
}

}  // namespace
}  // namespace engine
