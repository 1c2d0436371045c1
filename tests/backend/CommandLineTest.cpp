// CommandLine: every option read, the program's own among them, bad ones refused with a message
// that names them.
#include <gtest/gtest.h>

#include "engine/backend/CommandLine.h"

using namespace engine;

namespace {
// A program with a flag and an option that takes a checked value.
class CommandLineTest : public ::testing::Test {
protected:
    // Registered options are shared by the whole program, so they are added before each test and
    // cleared after it. An empty value name makes replay a flag, while the N makes rounds take a
    // value.
    void SetUp() override {
        CommandLine::Register({"replay", "", "plays the last run again", {}});
        // The check answers with an empty string to accept, or with the message to report. For
        // "-1" it finds the minus sign and refuses. An empty value would pass it, so a bare
        // --rounds has to be refused by Parse itself.
        CommandLine::Register({"rounds", "N", "how many rounds", [](const std::string& v) {
                                   return v.find_first_not_of("0123456789") == std::string::npos
                                              ? std::string()
                                              : "--rounds wants a whole number, not '" + v + "'";
                               }});
    }
    void TearDown() override { CommandLine::ClearRegistered(); }
};
}  // namespace

TEST_F(CommandLineTest, ReadsEveryOption) {
    // Mixes the two spellings, a value as the next argument and a value after an equals sign, for
    // built-in and registered options alike. The flag --replay stands before --assets to show that
    // it does not swallow what follows. The seed is the largest 32-bit unsigned number.
    auto parsed = CommandLine::Parse({"--headless", "--size", "640x360", "--dpi=320", "--frames", "30", "--seconds", "2.5",
                                      "--screenshot", "a.png", "--dump-ui", "ui.json", "--data-dir", "/tmp/d", "--lang", "ru",
                                      "--seed", "4294967295", "--replay", "--assets", "/srv/a", "--rounds=3"});
    // Asserted, since the options are dereferenced next; a failure prints the parser's own
    // message.
    ASSERT_TRUE(parsed.options) << parsed.error;
    const Options& o = *parsed.options;
    EXPECT_TRUE(o.headless && o.Has("replay"));
    EXPECT_FALSE(o.help);
    EXPECT_EQ(o.width, 640);
    EXPECT_EQ(o.height, 360);
    EXPECT_EQ(o.dpi, 320.0f);
    EXPECT_EQ(o.frames, 30);
    EXPECT_EQ(o.seconds, 2.5);
    EXPECT_EQ(o.screenshot, "a.png");
    EXPECT_EQ(o.dumpUi, "ui.json");
    EXPECT_EQ(o.dataDir, "/tmp/d");
    EXPECT_EQ(o.lang, "ru");
    EXPECT_EQ(o.seed, 4294967295u);
    EXPECT_EQ(o.assets, "/srv/a");
    EXPECT_EQ(o.Value("rounds"), "3");
    // A flag has no value to give, so Has is the way to tell whether it was passed.
    EXPECT_EQ(o.Value("replay"), "");
}

TEST_F(CommandLineTest, DefaultsWithoutOptions) {
    auto parsed = CommandLine::Parse(std::vector<std::string>{});
    ASSERT_TRUE(parsed.options);
    EXPECT_EQ(parsed.options->width, 1280);
    EXPECT_EQ(parsed.options->height, 720);
    // Options that were not passed must read as false here, unlike the size, which has a real
    // default.
    EXPECT_FALSE(parsed.options->dpi || parsed.options->frames || parsed.options->seconds || parsed.options->seed);
    EXPECT_FALSE(parsed.options->headless || parsed.options->Has("replay") || parsed.options->Has("rounds"));
}

TEST_F(CommandLineTest, RefusesBadOptionsNamingThem) {
    struct Case {
        std::vector<std::string> args;
        const char* mentions;
    };
    // The cases cover unknown names and stray words, missing values, malformed or out-of-range
    // numbers, and values handed to flags. 4294967296 is one past the largest seed accepted above,
    // "--rounds -1" is refused by the registered check, and "--lang=" shows that an empty value
    // counts as none.
    for (const Case& c : std::vector<Case>{
             {{"--nope"}, "--nope"},
             {{"stray"}, "stray"},
             {{"--size"}, "--size"},
             {{"--size", "640"}, "--size"},
             {{"--size", "0x10"}, "--size"},
             {{"--size", "64x36x2"}, "--size"},
             {{"--dpi", "-1"}, "--dpi"},
             {{"--frames", "0"}, "--frames"},
             {{"--frames", "3.5"}, "--frames"},
             {{"--seconds", "abc"}, "--seconds"},
             {{"--seed", "-3"}, "--seed"},
             {{"--seed", "4294967296"}, "--seed"},
             {{"--rounds", "-1"}, "--rounds"},
             {{"--rounds"}, "--rounds"},
             {{"--replay=yes"}, "--replay"},
             {{"--lang="}, "--lang"},
             {{"--headless=yes"}, "--headless"},
         }) {
        auto parsed = CommandLine::Parse(c.args);
        EXPECT_FALSE(parsed.options) << c.args[0];
        // The message must name the culprit, so that a user with many options knows which to
        // correct.
        EXPECT_NE(parsed.error.find(c.mentions), std::string::npos) << parsed.error;
    }
}

TEST_F(CommandLineTest, UsageListsEveryOption) {
    const std::string usage = CommandLine::Usage("demo");
    // "--rounds N" also checks that a registered option is listed with its value's name.
    for (const char* option : {"--headless", "--size", "--dpi", "--frames", "--seconds", "--screenshot", "--dump-ui",
                               "--data-dir", "--lang", "--seed", "--assets", "--help", "--version", "--replay", "--rounds N"})
        EXPECT_NE(usage.find(option), std::string::npos) << option;
}

TEST_F(CommandLineTest, TheProgramCannotTakeAnEngineOptionsName) {
    // Registering the taken name does not fail; the built-in option simply wins. The value reaches
    // the width, and the program's own entry never shows as given.
    CommandLine::Register({"size", "N", "not the window size", {}});
    auto parsed = CommandLine::Parse({"--size", "640x360"});
    ASSERT_TRUE(parsed.options) << parsed.error;
    EXPECT_EQ(parsed.options->width, 640);
    EXPECT_FALSE(parsed.options->Has("size"));
}

TEST_F(CommandLineTest, RendererAndStats) {
    auto parsed = CommandLine::Parse({"--renderer", "software", "--stats", "/tmp/s.json"});
    ASSERT_TRUE(parsed.options) << parsed.error;
    EXPECT_EQ(parsed.options->renderer, RendererKind::Software);
    EXPECT_EQ(parsed.options->stats, "/tmp/s.json");
    EXPECT_EQ(CommandLine::Parse(std::vector<std::string>{}).options->renderer, RendererKind::Auto);
    // An unknown renderer is an error, not a quiet return to Auto.
    auto bad = CommandLine::Parse({"--renderer", "vulkan"});
    EXPECT_FALSE(bad.options);
    EXPECT_NE(bad.error.find("--renderer"), std::string::npos);
}
