#pragma once
// TextLayout lays a text out in a rectangle and draws it onto a new surface: rich-text colour
// runs, word wrapping inside the rectangle's width (a word wider than the line is broken between
// letters), alignment, best fit (the largest size, at most the given one, at which the text
// fits). The surface covers the rectangle and whatever of the text overflows it (up to a largest
// side, keeping the part around the rectangle); rectX/rectY say where the rectangle's top-left
// corner lies in it. Pure function of its inputs.
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/ui/Text.h"

struct SDL_Surface;

namespace engine {

class Fonts;

struct TextLook {
    int pixelSize = 14;
    bool bold = true;
    Color color = Color::Black();
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool richText = true;
    bool wrap = true;
    bool bestFit = false;
    int minPixelSize = 4;
    Color outlineColor = Color::Clear();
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

class TextLayout {
public:
    static TextImage Render(Fonts& fonts, std::string_view text, const TextLook& look, int rectWidth, int rectHeight);
    // The lines of plain text at a size (word wrapping when width > 0); used by Render and by tests.
    static std::vector<TextLine> Lines(Fonts& fonts, const std::string& plain, bool bold, int pixelSize, int width);
};

}  // namespace engine
