// The text wrapper on the real face: lines break only between words, and a text that does not
// fit shrinks a pixel at a time down to 60 % of its size before a word is ever broken.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/backend/sdl/Fonts.h"
#include "engine/backend/sdl/TextLayout.h"

using namespace engine;

namespace {

// Every break between two lines of a paragraph falls on a space.
bool BreaksBetweenWords(const std::string& plain, const std::vector<TextLine>& lines) {
    for (size_t i = 0; i + 1 < lines.size(); ++i) {
        const size_t end = lines[i].end;
        if (end >= plain.size()) continue;
        if (plain[end] != ' ' && plain[end] != '\n') return false;
        if (end > 0 && plain[end - 1] == ' ') return false;  // a line ends with its word
    }
    return true;
}

TextLook Look(int size, bool shrink = true) {
    TextLook look;
    look.pixelSize = size;
    look.shrinkToFit = shrink;
    return look;
}

}  // namespace

TEST(TextLayoutTest, WrapsBetweenWordsShrinksToSixtyPercentAndOnlyThenBreaksAWord) {
    Fonts fonts;
    const std::string privacy = "Политика конфиденциальности";
    // Room for the long word at the size asked: two lines, broken at the space.
    TextFit wide = TextLayout::Fit(fonts, privacy, Look(40), 700, 200);
    EXPECT_EQ(wide.pixelSize, 40);
    ASSERT_EQ(wide.lines.size(), 2u);
    EXPECT_TRUE(BreaksBetweenWords(privacy, wide.lines));
    EXPECT_FALSE(wide.wordBroken);

    struct Case {
        const char* what;
        int width, height;
        bool shrinks, breaksAWord;
    };
    const int word = TextLayout::Fit(fonts, "конфиденциальности", Look(40, false), 0, 1000).width;
    const Case cases[] = {
        {"the long word a little wider than the box", word * 9 / 10, 200, true, false},
        {"two lines taller than the box", 700, 60, true, false},
        {"the word far wider than even 60 % of it", word / 2, 200, true, true},
    };
    for (const Case& c : cases) {
        TextFit fit = TextLayout::Fit(fonts, privacy, Look(40), c.width, c.height);
        EXPECT_EQ(fit.pixelSize < 40, c.shrinks) << c.what;
        EXPECT_GE(fit.pixelSize, 24) << c.what;  // 60 % of 40
        EXPECT_EQ(fit.wordBroken, c.breaksAWord) << c.what;
        EXPECT_LE(fit.width, c.width) << c.what;
        if (!c.breaksAWord) {
            EXPECT_TRUE(BreaksBetweenWords(privacy, fit.lines)) << c.what;
            EXPECT_LE(fit.height, c.height) << c.what;
        }
    }
    // The largest size that fits is the one taken: one pixel more does not fit.
    TextFit shrunk = TextLayout::Fit(fonts, privacy, Look(40), word * 9 / 10, 200);
    int widest = 0;
    for (const TextLine& line : TextLayout::Lines(fonts, privacy, true, shrunk.pixelSize + 1, word * 9 / 10))
        widest = std::max(widest, line.width);
    EXPECT_GT(widest, word * 9 / 10);

    // A text that does not shrink (a log) keeps its size and breaks an over-long word at once.
    TextFit log = TextLayout::Fit(fonts, privacy, Look(40, false), word / 2, 60);
    EXPECT_EQ(log.pixelSize, 40);
    EXPECT_TRUE(log.wordBroken);
}
