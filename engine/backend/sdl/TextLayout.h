#pragma once
// TextLayout lays a text out in a rectangle and draws it onto a new surface: rich-text colour
// runs, word wrapping inside the rectangle's width, alignment, and fitting:
//  - Lines break only between words. A text that shrinks to fit (shrinkToFit) and has a word
//    wider than its line, or more lines than its height holds, is drawn a pixel smaller, and so
//    on down to 60 % of the size asked; only if it still does not fit there is a word broken
//    between letters, so that nothing leaves the rectangle. A text that does not shrink (a log)
//    breaks an over-long word between letters at once and may run past its rectangle's foot.
//  - Best fit takes the largest size, at most the given one and at least minPixelSize, at which
//    the text fits.
// Lines are measured with TTF_MeasureUTF8: one call finds how much of a paragraph fits a line,
// given only a window of the paragraph a little longer than the line, so a layout takes time in
// proportion to the text's length.
// The surface covers the rectangle and whatever of the text overflows it (up to a largest side,
// keeping the part around the rectangle); rectX/rectY say where the rectangle's top-left corner
// lies in it. Pure function of its inputs.
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/ui/DrawList.h"
#include "engine/ui/Text.h"

struct SDL_Surface;

namespace engine {

class Fonts;

// A text run's style as the draw list gives it, and the largest surface this painter makes.
struct TextLook : TextRunStyle {
    int maxSide = 4096;  // the largest surface side made (renderers limit their textures)
    bool operator==(const TextLook&) const = default;
};

struct TextImage {
    SDL_Surface* surface = nullptr;  // RGBA8888, straight alpha; owned by the caller; null: nothing to draw
    int rectX = 0, rectY = 0;
    int pixelSize = 0;  // the size used (smaller than asked with best fit)
};

struct TextLine {
    size_t begin = 0, end = 0;  // bytes of the plain text
    int width = 0;
};

// A text laid out at the size chosen for its rectangle.
struct TextFit {
    int pixelSize = 0;
    std::vector<TextLine> lines;
    int width = 0, height = 0;  // of the block of lines
    bool wordBroken = false;    // a word had to be broken between letters
};

class TextLayout {
public:
    static TextImage Render(Fonts& fonts, std::string_view text, const TextLook& look, int rectWidth, int rectHeight);
    // The lines of plain text at a size (word wrapping when width > 0). A word wider than the
    // line stands alone on its line, overflowing it, unless breakWords lets it be broken between
    // letters; `wordBroken` (if given) tells whether that happened.
    static std::vector<TextLine> Lines(Fonts& fonts, const std::string& plain, bool bold, int pixelSize, int width,
                                       bool breakWords = false, bool* wordBroken = nullptr);
    // The size and lines Render uses for a plain text in a rectangle (the fitting rules above).
    static TextFit Fit(Fonts& fonts, const std::string& plain, const TextLook& look, int rectWidth, int rectHeight);
    // How a Text widget is laid out at a scale (screen pixels per canvas unit), as the renderer
    // draws it.
    static TextLook LookOf(const Text& text, float scale);
    // The text without its colour markup, as it is laid out.
    static std::string Plain(std::string_view text, const TextLook& look);
};

}  // namespace engine
