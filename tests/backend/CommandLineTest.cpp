// CommandLine: every option read, bad ones refused with a message that names them.
#include <gtest/gtest.h>

#include "engine/backend/CommandLine.h"

using namespace engine;

TEST(CommandLineTest, ReadsEveryOption) {
    auto parsed = CommandLine::Parse({"--headless", "--size", "640x360", "--dpi=320", "--frames", "30", "--seconds", "2.5",
                                      "--screenshot", "a.png", "--dump-ui", "ui.json", "--data-dir", "/tmp/d", "--lang", "ru",
                                      "--seed", "4294967295", "--autoplay", "--log-window", "--fps", "--assets", "/srv/a",
                                      "--pack", "Animals", "--levels", "3"});
    ASSERT_TRUE(parsed.options) << parsed.error;
    const Options& o = *parsed.options;
    EXPECT_TRUE(o.headless && o.autoplay && o.logWindow && o.fps);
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
    EXPECT_EQ(o.pack, "Animals");
    EXPECT_EQ(o.levels, 3);
}

TEST(CommandLineTest, DefaultsWithoutOptions) {
    auto parsed = CommandLine::Parse(std::vector<std::string>{});
    ASSERT_TRUE(parsed.options);
    EXPECT_EQ(parsed.options->width, 1280);
    EXPECT_EQ(parsed.options->height, 720);
    EXPECT_FALSE(parsed.options->dpi || parsed.options->frames || parsed.options->seconds || parsed.options->seed);
    EXPECT_FALSE(parsed.options->headless);
}

TEST(CommandLineTest, RefusesBadOptionsNamingThem) {
    struct Case {
        std::vector<std::string> args;
        const char* mentions;
    };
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
             {{"--levels", "-1"}, "--levels"},
             {{"--lang="}, "--lang"},
             {{"--headless=yes"}, "--headless"},
         }) {
        auto parsed = CommandLine::Parse(c.args);
        EXPECT_FALSE(parsed.options) << c.args[0];
        EXPECT_NE(parsed.error.find(c.mentions), std::string::npos) << parsed.error;
    }
}

TEST(CommandLineTest, UsageListsEveryOption) {
    const std::string usage = CommandLine::Usage();
    for (const char* option : {"--headless", "--size", "--dpi", "--frames", "--seconds", "--screenshot", "--dump-ui",
                               "--data-dir", "--lang", "--seed", "--autoplay", "--log-window", "--fps", "--assets", "--pack",
                               "--levels", "--help"})
        EXPECT_NE(usage.find(option), std::string::npos) << option;
}
