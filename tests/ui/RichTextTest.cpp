// Rich text: colour runs from <color=...> markup; anything malformed stays as text.
#include <gtest/gtest.h>

#include "engine/ui/RichText.h"

using namespace engine;

namespace {
// Differs from the colours used in the markup, so an unstyled run cannot pass for a parsed one.
constexpr Color kBase{0.1f, 0.2f, 0.3f, 1};
constexpr Color kRed{1, 0, 0, 1};
}  // namespace

TEST(RichTextTest, ParsesColourForms) {
    struct Case {
        const char* text;
        std::optional<Color> color;
    };
    // Short forms double each digit: the 8 in #f008 becomes hex 88, or 136. #ff00 has four digits,
    // so its last is an alpha of 0. Seven digits, non-hex letters, empty text and longer words
    // give no colour.
    for (Case c : {Case{"#ff000080", Color{1, 0, 0, 128 / 255.0f}}, Case{"#FF0000", kRed}, Case{"#f00", kRed},
                   Case{"#f008", Color{1, 0, 0, 136 / 255.0f}}, Case{"red", kRed}, Case{"Black", Color::Black()},
                   Case{"#ff00", Color{1, 1, 0, 0}}, Case{"#ff0000f", std::nullopt}, Case{"#gg0000", std::nullopt},
                   Case{"", std::nullopt}, Case{"reddish", std::nullopt}})
        EXPECT_EQ(RichText::ParseColor(c.text), c.color) << c.text;
}

TEST(RichTextTest, SplitsTextIntoColouredRuns) {
    // Colours nest: the inner close goes back to red, the outer one to the base.
    auto runs = RichText::Parse("a <color=#ff0000ff>red <color=#00ff00ff>green</color> red</color> b", kBase);
    std::vector<TextRun> expected{{"a ", kBase}, {"red ", kRed}, {"green", Color{0, 1, 0, 1}}, {" red", kRed}, {" b", kBase}};
    EXPECT_EQ(runs, expected);
}

TEST(RichTextTest, KeepsMalformedMarkupAsText) {
    struct Case {
        const char* text;
        const char* plain;
    };
    // An unclosed but valid tag is still removed, while a bad colour keeps both its opening and
    // its closing tag as text.
    for (Case c : {Case{"1 < 2 > 0", "1 < 2 > 0"}, Case{"<color=#zzz>x</color>", "<color=#zzz>x</color>"},
                   Case{"x</color>", "x</color>"}, Case{"<color=red>open", "open"}, Case{"<b>bold</b> <i>it</i>", "bold it"},
                   Case{"<size=40>big</size>", "big"}, Case{"<unknown>", "<unknown>"}, Case{"<color=red", "<color=red"}})
        EXPECT_EQ(RichText::Strip(c.text), c.plain) << c.text;
}

TEST(RichTextTest, PlainModeIgnoresMarkup) {
    // The last argument turns markup off, so the string comes back as one run.
    auto runs = RichText::Parse("<color=red>x</color>", kBase, false);
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].text, "<color=red>x</color>");
    EXPECT_TRUE(RichText::Parse("", kBase).empty());
}
