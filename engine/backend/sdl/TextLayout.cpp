#include "engine/backend/sdl/TextLayout.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>

#include "engine/backend/sdl/Fonts.h"
#include "engine/ui/RichText.h"
#include "engine/ui/SceneDraw.h"

namespace engine {

namespace {

int Measure(TTF_Font* font, const std::string& s, size_t begin, size_t end) {
    if (end <= begin) return 0;
    int w = 0, h = 0;
    std::string piece = s.substr(begin, end - begin);
    if (TTF_SizeUTF8(font, piece.c_str(), &w, &h) != 0) return 0;
    return w;
}

// Length in bytes of the UTF-8 character that starts at s[i].
size_t CharLength(const std::string& s, size_t i) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    size_t n = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 1;
    return std::min(n, s.size() - i);
}

float HorizontalShare(TextAnchor a) {
    switch (a) {
        case TextAnchor::UpperLeft:
        case TextAnchor::MiddleLeft:
        case TextAnchor::LowerLeft: return 0;
        case TextAnchor::UpperCenter:
        case TextAnchor::MiddleCenter:
        case TextAnchor::LowerCenter: return 0.5f;
        default: return 1;
    }
}

float VerticalShare(TextAnchor a) {
    switch (a) {
        case TextAnchor::UpperLeft:
        case TextAnchor::UpperCenter:
        case TextAnchor::UpperRight: return 0;
        case TextAnchor::MiddleLeft:
        case TextAnchor::MiddleCenter:
        case TextAnchor::MiddleRight: return 0.5f;
        default: return 1;
    }
}

Uint8 Byte(float v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

// Draws src over dst at (x, y) with straight-alpha "over" compositing (a plain blit would darken
// the edges of glyphs laid onto a transparent surface).
void Compose(SDL_Surface* dst, SDL_Surface* src, int x, int y) {
    SDL_Surface* s = src->format->format == SDL_PIXELFORMAT_RGBA8888 ? src : SDL_ConvertSurfaceFormat(src, SDL_PIXELFORMAT_RGBA8888, 0);
    if (!s) return;
    SDL_LockSurface(s);
    SDL_LockSurface(dst);
    for (int sy = 0; sy < s->h; ++sy) {
        int dy = y + sy;
        if (dy < 0 || dy >= dst->h) continue;
        const Uint32* srow = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + sy * s->pitch);
        Uint32* drow = reinterpret_cast<Uint32*>(static_cast<Uint8*>(dst->pixels) + dy * dst->pitch);
        for (int sx = 0; sx < s->w; ++sx) {
            int dx = x + sx;
            if (dx < 0 || dx >= dst->w) continue;
            Uint32 sp = srow[sx];
            Uint32 sa = sp & 0xFF;
            if (sa == 0) continue;
            Uint32 dp = drow[dx];
            Uint32 da = dp & 0xFF;
            if (sa == 255 || da == 0) {
                drow[dx] = sp;
                continue;
            }
            // out = s + d (1 - sa), colours weighted by their alphas.
            Uint32 dw = da * (255 - sa) / 255;
            Uint32 oa = sa + dw;
            auto channel = [&](int shift) {
                Uint32 sc = (sp >> shift) & 0xFF, dc = (dp >> shift) & 0xFF;
                return ((sc * sa + dc * dw) / oa) << shift;
            };
            drow[dx] = channel(24) | channel(16) | channel(8) | oa;
        }
    }
    SDL_UnlockSurface(dst);
    SDL_UnlockSurface(s);
    if (s != src) SDL_FreeSurface(s);
}

// The number of bytes that `chars` UTF-8 characters from s[i] take.
size_t BytesOfChars(const std::string& s, size_t i, int chars) {
    size_t at = i;
    for (int n = 0; n < chars && at < s.size(); ++n) at += CharLength(s, at);
    return at - i;
}

// Where the text that fits a line of `width` pixels from `begin` ends. The font library shapes
// all the text it is given before it counts what fits, so it is given a window of the text that
// is doubled until the line ends inside it: handing it the rest of a long paragraph for every
// line made a layout quadratic in the paragraph's length.
size_t FitEnd(TTF_Font* font, const std::string& text, size_t begin, int width) {
    for (size_t window = 256;; window *= 2) {
        size_t end = std::min(text.size(), begin + window);
        while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) ++end;  // whole letters
        const std::string piece = text.substr(begin, end - begin);
        int extent = 0, count = 0;
        if (TTF_MeasureUTF8(font, piece.c_str(), width, &extent, &count) != 0) count = 0;
        const size_t fitEnd = begin + BytesOfChars(text, begin, count);
        if (fitEnd < end || end >= text.size()) return fitEnd;
    }
}

}  // namespace

std::vector<TextLine> TextLayout::Lines(Fonts& fonts, const std::string& plain, bool bold, int pixelSize, int width,
                                        bool breakWords, bool* wordBroken) {
    std::vector<TextLine> lines;
    if (wordBroken) *wordBroken = false;
    TTF_Font* font = fonts.Get(bold, pixelSize);
    if (!font) return lines;
    auto finish = [&](size_t b, size_t e) {
        while (e > b && plain[e - 1] == ' ') --e;  // trailing spaces take no room
        lines.push_back({b, e, Measure(font, plain, b, e)});
    };
    size_t paragraph = 0;
    while (paragraph <= plain.size()) {
        size_t stop = plain.find('\n', paragraph);
        if (stop == std::string::npos) stop = plain.size();
        if (width <= 0) {
            finish(paragraph, stop);
        } else {
            // The paragraph on its own, so each measurement stops at its end.
            const std::string text = plain.substr(paragraph, stop - paragraph);
            size_t lineBegin = 0;
            for (;;) {
                const size_t fitEnd = FitEnd(font, text, lineBegin, width);
                if (fitEnd >= text.size()) {
                    finish(paragraph + lineBegin, stop);
                    break;
                }
                size_t cut = 0;
                if (text[fitEnd] == ' ' && fitEnd > lineBegin) {
                    cut = fitEnd;  // the line ends exactly with a word
                } else {
                    // The last space on the line that follows a word.
                    for (size_t q = fitEnd; q > lineBegin + 1; --q)
                        if (text[q - 1] == ' ' && text[q - 2] != ' ') {
                            cut = q - 1;
                            break;
                        }
                    if (cut == 0) {
                        // One word wider than the whole line.
                        if (breakWords) {
                            cut = fitEnd > lineBegin ? fitEnd : lineBegin + CharLength(text, lineBegin);
                            if (wordBroken) *wordBroken = true;
                        } else {
                            cut = text.find(' ', fitEnd);
                            if (cut == std::string::npos) cut = text.size();
                        }
                    }
                }
                finish(paragraph + lineBegin, paragraph + cut);
                // The spaces where the line broke are dropped.
                lineBegin = cut;
                while (lineBegin < text.size() && text[lineBegin] == ' ') ++lineBegin;
                if (lineBegin >= text.size()) break;
            }
        }
        if (stop >= plain.size()) break;
        paragraph = stop + 1;
    }
    return lines;
}

namespace {

struct Laid {
    std::vector<TextLine> lines;
    int width = 0, height = 0;
    int lineSkip = 0;
    bool wordBroken = false;
};

Laid LayOut(Fonts& fonts, const std::string& plain, bool bold, int size, int width, bool breakWords) {
    Laid laid;
    TTF_Font* font = fonts.Get(bold, size);
    if (!font) return laid;
    laid.lines = TextLayout::Lines(fonts, plain, bold, size, width, breakWords, &laid.wordBroken);
    laid.lineSkip = TTF_FontLineSkip(font);
    for (auto& l : laid.lines) laid.width = std::max(laid.width, l.width);
    if (!laid.lines.empty())
        laid.height = laid.lineSkip * static_cast<int>(laid.lines.size() - 1) + TTF_FontHeight(font);
    return laid;
}

struct Chosen {
    int size = 0;
    Laid laid;
};

Chosen Choose(Fonts& fonts, const std::string& plain, const TextLook& look, int rectWidth, int rectHeight) {
    const int wrapWidth = look.wrap ? rectWidth : 0;
    auto fits = [&](const Laid& l) { return l.height <= rectHeight && l.width <= rectWidth; };
    int size = look.pixelSize;
    if (look.bestFit) {
        Laid laid = LayOut(fonts, plain, look.bold, size, wrapWidth, false);
        if (laid.lines.empty() || fits(laid)) return {size, std::move(laid)};
        // The largest size that fits; the smallest allowed if none does.
        int lo = std::max(1, std::min(look.minPixelSize, size)), hi = size - 1;
        int best = lo;
        while (lo <= hi) {
            int mid = (lo + hi) / 2;
            if (fits(LayOut(fonts, plain, look.bold, mid, wrapWidth, false))) {
                best = mid;
                lo = mid + 1;
            } else {
                hi = mid - 1;
            }
        }
        Laid at = LayOut(fonts, plain, look.bold, best, wrapWidth, false);
        if (!fits(at)) at = LayOut(fonts, plain, look.bold, best, wrapWidth, true);
        return {best, std::move(at)};
    }
    if (!look.shrinkToFit) return {size, LayOut(fonts, plain, look.bold, size, wrapWidth, true)};
    // A pixel smaller at a time, down to 60 % of the size asked, until every word and every line
    // has room.
    const int floor = std::max(1, static_cast<int>(std::ceil(size * 0.6)));
    for (;; --size) {
        Laid laid = LayOut(fonts, plain, look.bold, size, wrapWidth, false);
        if (laid.lines.empty() || fits(laid)) return {size, std::move(laid)};
        if (size <= floor) break;
    }
    // Still too big at the floor: a word breaks between letters rather than leave the rectangle.
    return {size, LayOut(fonts, plain, look.bold, size, wrapWidth, true)};
}

}  // namespace

TextLook TextLayout::LookOf(const Text& text, float s) {
    TextLook look;
    static_cast<TextRunStyle&>(look) = SceneDraw::RunStyleOf(text, s);
    return look;
}

std::string TextLayout::Plain(std::string_view text, const TextLook& look) {
    std::string plain;
    for (auto& run : RichText::Parse(text, look.color, look.richText)) plain += run.text;
    for (char& c : plain)
        if (c == '\t' || c == '\r') c = ' ';
    return plain;
}

TextFit TextLayout::Fit(Fonts& fonts, const std::string& plain, const TextLook& look, int rectWidth, int rectHeight) {
    Chosen chosen = Choose(fonts, plain, look, rectWidth, rectHeight);
    return {chosen.size, std::move(chosen.laid.lines), chosen.laid.width, chosen.laid.height, chosen.laid.wordBroken};
}

TextImage TextLayout::Render(Fonts& fonts, std::string_view text, const TextLook& look, int rectWidth, int rectHeight) {
    TextImage image;
    if (text.empty() || look.pixelSize <= 0) return image;
    // The plain text, each byte with the colour of its run.
    std::vector<TextRun> runs = RichText::Parse(text, look.color, look.richText);
    std::string plain;
    std::vector<uint16_t> colourOf;
    std::vector<Color> palette;
    for (auto& run : runs) {
        palette.push_back(run.color);
        plain += run.text;
        colourOf.insert(colourOf.end(), run.text.size(), static_cast<uint16_t>(palette.size() - 1));
    }
    for (char& c : plain)
        if (c == '\t' || c == '\r') c = ' ';
    if (plain.empty()) return image;

    Chosen chosen = Choose(fonts, plain, look, rectWidth, rectHeight);
    const int size = chosen.size;
    const Laid& laid = chosen.laid;
    if (laid.lines.empty()) return image;  // no font: Fonts has said so
    TTF_Font* font = fonts.Get(look.bold, size);
    const bool outlined = look.outlineColor.a > 0;
    const int outline = outlined ? std::max(1, size / 16) : 0;
    TTF_Font* outlineFont = outlined ? fonts.Get(look.bold, size, outline) : nullptr;

    const int rw = std::max(0, rectWidth), rh = std::max(0, rectHeight);
    const int pad = outline;
    const int fullW = std::max(rw, laid.width + 2 * pad), fullH = std::max(rh, laid.height + 2 * pad);
    const float hs = HorizontalShare(look.alignment), vs = VerticalShare(look.alignment);
    const int fullRectX = static_cast<int>(std::floor((fullW - rw) * hs));
    const int fullRectY = static_cast<int>(std::floor((fullH - rh) * vs));
    // A text far larger than its rectangle (a long log) keeps only the window of at most
    // maxSide pixels around the rectangle.
    const int maxSide = std::max(1, look.maxSide);
    const int w = std::min(fullW, maxSide), h = std::min(fullH, maxSide);
    const int cropX = std::clamp(fullRectX + rw / 2 - w / 2, 0, fullW - w);
    const int cropY = std::clamp(fullRectY + rh / 2 - h / 2, 0, fullH - h);
    image.rectX = fullRectX - cropX;
    image.rectY = fullRectY - cropY;
    image.pixelSize = size;
    if (w <= 0 || h <= 0) return image;
    SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA8888);
    if (!target) return image;
    SDL_FillRect(target, nullptr, 0);

    const int blockTop = image.rectY + static_cast<int>(std::floor((rh - laid.height) * vs));
    for (size_t li = 0; li < laid.lines.size(); ++li) {
        const TextLine& line = laid.lines[li];
        const int x0 = image.rectX + static_cast<int>(std::floor((rw - line.width) * hs));
        const int y = blockTop + static_cast<int>(li) * laid.lineSkip;
        if (y + laid.lineSkip + pad < 0 || y - pad >= h) continue;  // outside the kept window
        // Each stretch of one colour is drawn where the text before it ends.
        size_t b = line.begin;
        while (b < line.end) {
            size_t e = b;
            while (e < line.end && colourOf[e] == colourOf[b]) ++e;
            std::string piece = plain.substr(b, e - b);
            const int x = x0 + Measure(font, plain, line.begin, b);
            if (piece.find_first_not_of(' ') != std::string::npos) {
                if (outlineFont) {
                    const Color& oc = look.outlineColor;
                    SDL_Color c{Byte(oc.r), Byte(oc.g), Byte(oc.b), Byte(oc.a)};
                    if (SDL_Surface* s = TTF_RenderUTF8_Blended(outlineFont, piece.c_str(), c)) {
                        Compose(target, s, x - outline, y - outline);
                        SDL_FreeSurface(s);
                    }
                }
                const Color& col = palette[colourOf[b]];
                SDL_Color c{Byte(col.r), Byte(col.g), Byte(col.b), Byte(col.a)};
                if (SDL_Surface* s = TTF_RenderUTF8_Blended(font, piece.c_str(), c)) {
                    Compose(target, s, x, y);
                    SDL_FreeSurface(s);
                }
            }
            b = e;
        }
    }
    image.surface = target;
    return image;
}

}  // namespace engine
