#include "engine/io/ImageDecoder.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <vector>

namespace engine {

void SurfaceDeleter::operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }

namespace {

constexpr std::string_view kPngSignature("\x89PNG\r\n\x1a\n", 8);

uint32_t Be32(std::string_view b, size_t at) {
    return static_cast<uint32_t>(static_cast<unsigned char>(b[at])) << 24 |
           static_cast<uint32_t>(static_cast<unsigned char>(b[at + 1])) << 16 |
           static_cast<uint32_t>(static_cast<unsigned char>(b[at + 2])) << 8 |
           static_cast<uint32_t>(static_cast<unsigned char>(b[at + 3]));
}

unsigned Be16(std::string_view b, size_t at) {
    return static_cast<unsigned>(static_cast<unsigned char>(b[at])) << 8 | static_cast<unsigned char>(b[at + 1]);
}

unsigned char At(std::string_view b, size_t at) { return static_cast<unsigned char>(b[at]); }

std::string SizeText(uint64_t w, uint64_t h) { return std::to_string(w) + " x " + std::to_string(h); }

std::optional<PictureSize> Checked(uint64_t w, uint64_t h, std::string* error) {
    if (w == 0 || h == 0) {
        if (error) *error = "the picture's header gives a size of " + SizeText(w, h);
        return std::nullopt;
    }
    if (w > static_cast<uint64_t>(ImageDecoder::kMaxSide) || h > static_cast<uint64_t>(ImageDecoder::kMaxSide)) {
        if (error)
            *error = "the picture is " + SizeText(w, h) + " pixels, more than " +
                     std::to_string(ImageDecoder::kMaxSide) + " a side";
        return std::nullopt;
    }
    return PictureSize{static_cast<int>(w), static_cast<int>(h)};
}

std::optional<PictureSize> PngSize(std::string_view b, std::string* error) {
    // Signature, then the IHDR chunk: length 13, type, width, height.
    if (b.size() < 24 || b.substr(12, 4) != "IHDR") {
        if (error) *error = "the PNG header is cut short or does not start with IHDR";
        return std::nullopt;
    }
    return Checked(Be32(b, 16), Be32(b, 20), error);
}

bool IsFrameHeader(unsigned marker) {
    // SOF0..SOF15, except DHT (C4), JPG (C8) and DAC (CC).
    return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

std::optional<PictureSize> JpegSize(std::string_view b, std::string* error) {
    size_t i = 2;  // after SOI
    while (i + 4 <= b.size()) {
        if (At(b, i) != 0xFF) break;
        const unsigned marker = At(b, i + 1);
        if (marker == 0xFF) {  // fill byte
            ++i;
            continue;
        }
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8)) {  // markers without a length
            i += 2;
            continue;
        }
        if (marker == 0xD9 || marker == 0xDA) break;  // image data before any frame header
        const unsigned length = Be16(b, i + 2);
        if (length < 2) break;
        if (IsFrameHeader(marker)) {
            if (length < 7 || i + 9 > b.size()) break;
            // Length, precision, height, width.
            return Checked(Be16(b, i + 7), Be16(b, i + 5), error);
        }
        i += 2 + length;
    }
    if (error) *error = "the JPEG header is cut short or damaged (no frame header)";
    return std::nullopt;
}

SDL_Surface* ToRgba(SDL_Surface* surface) {
    if (!surface) return nullptr;
    if (surface->format->format == SDL_PIXELFORMAT_RGBA8888) return surface;
    SDL_Surface* converted = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA8888, 0);
    SDL_FreeSurface(surface);
    return converted;
}

void InitLoadersOnce() {
    // The loaders set themselves up on first use; doing that once, before any thread decodes,
    // leaves them nothing to change later.
    static std::once_flag once;
    std::call_once(once, [] { IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG); });
}

// The value of one attribute of the root <svg> element, if written.
std::optional<std::string_view> SvgAttribute(std::string_view tag, std::string_view name) {
    size_t pos = 0;
    while (pos < tag.size()) {
        while (pos < tag.size() && (std::isspace(static_cast<unsigned char>(tag[pos])) || tag[pos] == '/')) ++pos;
        size_t nameStart = pos;
        while (pos < tag.size() && tag[pos] != '=' && !std::isspace(static_cast<unsigned char>(tag[pos]))) ++pos;
        std::string_view attr = tag.substr(nameStart, pos - nameStart);
        while (pos < tag.size() && std::isspace(static_cast<unsigned char>(tag[pos]))) ++pos;
        if (pos >= tag.size() || tag[pos] != '=') continue;
        ++pos;
        while (pos < tag.size() && std::isspace(static_cast<unsigned char>(tag[pos]))) ++pos;
        if (pos >= tag.size() || (tag[pos] != '"' && tag[pos] != '\'')) return std::nullopt;
        char quote = tag[pos++];
        size_t end = tag.find(quote, pos);
        if (end == std::string_view::npos) return std::nullopt;
        if (attr == name) return tag.substr(pos, end - pos);
        pos = end + 1;
    }
    return std::nullopt;
}

// True when every attribute of the tag has a quoted value, white space before the next one, and
// no name comes twice, as XML asks.
bool AttributesWellFormed(std::string_view tag) {
    std::vector<std::string_view> names;
    size_t pos = 0;
    auto space = [&] {
        while (pos < tag.size() && std::isspace(static_cast<unsigned char>(tag[pos]))) ++pos;
    };
    for (;;) {
        space();
        if (pos >= tag.size() || (tag[pos] == '/' && pos + 1 == tag.size())) return true;
        // An XML name, in the letters SVG uses: a letter, '_' or ':' first, then also digits, '.', '-'.
        const size_t nameStart = pos;
        auto nameChar = [&](char c, bool first) {
            const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == ':';
            return letter || (!first && ((c >= '0' && c <= '9') || c == '.' || c == '-'));
        };
        while (pos < tag.size() && nameChar(tag[pos], pos == nameStart)) ++pos;
        if (pos == nameStart) return false;
        const std::string_view attr = tag.substr(nameStart, pos - nameStart);
        if (std::find(names.begin(), names.end(), attr) != names.end()) return false;
        names.push_back(attr);
        space();
        if (pos >= tag.size() || tag[pos] != '=') return false;
        ++pos;
        space();
        if (pos >= tag.size() || (tag[pos] != '"' && tag[pos] != '\'')) return false;
        const char quote = tag[pos++];
        const size_t end = tag.find(quote, pos);
        if (end == std::string_view::npos) return false;
        pos = end + 1;
        // White space between attributes, as XML asks (the decoder loses the next one without).
        if (pos < tag.size() && tag[pos] != '/' && !std::isspace(static_cast<unsigned char>(tag[pos]))) return false;
    }
}

// True when every start tag, cut the way the SVG decoder cuts them (from '<' to the next '>',
// quotes or not), is an element name and name="value" attributes. The decoder loses memory at
// every draw of a document with a bare attribute name (<svg x width="2" ...>), and a '<' inside a
// value starts a tag of its own for it. A second <svg> element is refused as well.
bool TagsWellFormed(std::string_view svg) {
    int svgElements = 0;
    for (size_t open = svg.find('<'); open != std::string_view::npos; open = svg.find('<', open + 1)) {
        const size_t close = svg.find('>', open + 1);
        if (close == std::string_view::npos) return false;
        const std::string_view tag = svg.substr(open + 1, close - open - 1);
        if (!tag.empty() && (tag[0] == '/' || tag[0] == '?' || tag[0] == '!')) continue;  // end tag, declaration, comment
        size_t name = 0;
        while (name < tag.size() && (std::isalnum(static_cast<unsigned char>(tag[name])) || tag[name] == ':' ||
                                     tag[name] == '_' || tag[name] == '-' || tag[name] == '.'))
            ++name;
        if (name == 0 || !AttributesWellFormed(tag.substr(name))) return false;
        // The decoder takes the size of every <svg> element as the document's: one only.
        if (tag.substr(0, name) == "svg" && ++svgElements > 1) return false;
    }
    return true;
}

// A length in pixels at 96 dots per inch, the way the SVG decoder measures it; nullopt for units
// it resolves from context (em, ex). The decoder reads a percentage as no size at all and takes
// the viewBox's, so that is what "%" gives here.
// The decoder reads a number only where one starts at once: a leading space or letter makes it
// fall back to the drawing's bounds, and over a document without shapes it then loses memory.
bool StartsNumber(std::string_view text) {
    return !text.empty() && (std::isdigit(static_cast<unsigned char>(text[0])) || text[0] == '+' || text[0] == '-' ||
                             text[0] == '.');
}

// A decimal number at p the way the decoder reads one (no hexadecimal, no "inf" or "nan", which
// the C library would take); *end past it, or p when there is none.
double ReadDecimal(const char* p, const char** end) {
    const char* q = p;
    if (*q == '+' || *q == '-') ++q;
    const char* digits = q;
    while (std::isdigit(static_cast<unsigned char>(*q))) ++q;
    bool any = q > digits;
    if (*q == '.') {
        const char* fraction = ++q;
        while (std::isdigit(static_cast<unsigned char>(*q))) ++q;
        any = any || q > fraction;
    }
    if (!any) {
        *end = p;
        return 0;
    }
    if (*q == 'e' || *q == 'E') {
        const char* e = q + 1;
        if (*e == '+' || *e == '-') ++e;
        if (std::isdigit(static_cast<unsigned char>(*e))) {
            q = e;
            while (std::isdigit(static_cast<unsigned char>(*q))) ++q;
        }
    }
    *end = q;
    return std::strtod(std::string(p, q).c_str(), nullptr);
}

std::optional<double> SvgLength(std::string_view text, std::optional<double> viewBoxSize) {
    if (!StartsNumber(text)) return std::nullopt;
    std::string s(text);
    const char* end = nullptr;
    double value = ReadDecimal(s.c_str(), &end);
    if (end == s.c_str()) return std::nullopt;
    std::string unit(end);
    while (!unit.empty() && std::isspace(static_cast<unsigned char>(unit.back()))) unit.pop_back();
    if (unit.empty() || unit == "px") return value;
    if (unit == "pt") return value * 96.0 / 72.0;
    if (unit == "pc") return value * 96.0 / 6.0;
    if (unit == "mm") return value * 96.0 / 25.4;
    if (unit == "cm") return value * 96.0 / 2.54;
    if (unit == "in") return value * 96.0;
    if (unit == "%") return viewBoxSize;
    return std::nullopt;
}

// Where the root <svg> element starts: the first element of the document, after an optional
// byte order mark, white space, the XML declaration, comments and a document type. Anything else
// first ("<svgviewBox=...>", an <svg> inside another element) is not a document of ours: the SVG
// decoder loses memory over such documents at every draw.
size_t FindSvgRoot(std::string_view text) {
    size_t at = text.substr(0, 3) == "\xEF\xBB\xBF" ? 3 : 0;
    for (;;) {
        while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at]))) ++at;
        const std::string_view rest = text.substr(at);
        size_t end = std::string_view::npos;
        if (rest.substr(0, 2) == "<?") {
            end = rest.find("?>");
            if (end != std::string_view::npos) end += 2;
        } else if (rest.substr(0, 4) == "<!--") {
            end = rest.find("-->", 4);
            if (end != std::string_view::npos) end += 3;
        } else if (rest.substr(0, 9) == "<!DOCTYPE") {
            const size_t bracket = rest.find('['), close = rest.find('>');
            end = bracket < close ? rest.find("]>", bracket) : close;
            if (end != std::string_view::npos) end += bracket < close ? 2 : 1;
        } else {
            if (rest.size() > 4 && rest.substr(0, 4) == "<svg" &&
                (rest[4] == '>' || rest[4] == '/' || std::isspace(static_cast<unsigned char>(rest[4]))))
                return at;
            return std::string_view::npos;
        }
        if (end == std::string_view::npos) return std::string_view::npos;
        at += end;
    }
}

size_t CountNumbers(std::string_view text, size_t stopAbove) {
    size_t count = 0;
    bool inNumber = false;
    for (char c : text) {
        const bool digit = c >= '0' && c <= '9';
        if (digit && !inNumber && ++count > stopAbove) return count;
        // "1.5.5" and "1-2" hold two numbers each; a digit run is a good enough upper bound.
        inNumber = digit;
    }
    return count;
}

}  // namespace

namespace ImageDecoder {

PictureFormat Detect(std::string_view bytes) {
    if (bytes.substr(0, kPngSignature.size()) == kPngSignature) return PictureFormat::Png;
    if (bytes.size() >= 3 && At(bytes, 0) == 0xFF && At(bytes, 1) == 0xD8 && At(bytes, 2) == 0xFF)
        return PictureFormat::Jpeg;
    // SVG: a document whose first element (within its first 4 KiB) is <svg>.
    if (FindSvgRoot(bytes.substr(0, 4096)) != std::string_view::npos) return PictureFormat::Svg;
    return PictureFormat::Unknown;
}

std::optional<PictureSize> ReadSize(std::string_view bytes, std::string* error) {
    switch (Detect(bytes)) {
        case PictureFormat::Png: return PngSize(bytes, error);
        case PictureFormat::Jpeg: return JpegSize(bytes, error);
        default:
            if (error) *error = "not a PNG or JPEG picture";
            return std::nullopt;
    }
}

DecodedPicture Decode(std::string_view bytes) {
    DecodedPicture out;
    const PictureFormat format = Detect(bytes);
    if (format != PictureFormat::Png && format != PictureFormat::Jpeg) {
        out.error = format == PictureFormat::Svg ? "an SVG picture where a PNG or JPEG was expected"
                                                 : "not a PNG, JPEG or SVG picture";
        return out;
    }
    const auto size = ReadSize(bytes, &out.error);
    if (!size) return out;
    InitLoadersOnce();
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (!rw) {
        out.error = std::string("cannot read the bytes: ") + SDL_GetError();
        return out;
    }
    SDL_ClearError();
    SDL_Surface* decoded = format == PictureFormat::Png ? IMG_LoadPNG_RW(rw) : IMG_LoadJPG_RW(rw);
    SDL_RWclose(rw);
    out.surface.reset(ToRgba(decoded));
    if (!out.surface) {
        const char* why = SDL_GetError();
        out.error = std::string(format == PictureFormat::Png ? "the PNG" : "the JPEG") + " does not decode" +
                    (why && *why ? std::string(": ") + why : std::string());
    } else if (out.surface->w != size->width || out.surface->h != size->height) {
        out.surface.reset();
        out.error = "the decoded picture is not the size its header gives";
    }
    return out;
}

std::optional<PictureSize> MeasureSvg(std::string_view svg, std::string* error) {
    auto fail = [&](std::string why) -> std::optional<PictureSize> {
        if (error) *error = std::move(why);
        return std::nullopt;
    };
    if (Detect(svg) != PictureFormat::Svg) return fail("not an SVG picture");
    if (svg.size() > kMaxSvgBytes)
        return fail("the SVG file is " + std::to_string(svg.size()) + " bytes, more than " +
                    std::to_string(kMaxSvgBytes));
    // XML never holds a NUL; the decoder would read the text only up to it.
    if (svg.find('\0') != std::string_view::npos) return fail("the SVG file holds a NUL byte");
    if (CountNumbers(svg, kMaxSvgNumbers) > kMaxSvgNumbers)
        return fail("the SVG file holds more than " + std::to_string(kMaxSvgNumbers) + " numbers");
    size_t start = FindSvgRoot(svg);
    size_t end = svg.find('>', start);
    if (end == std::string_view::npos) return fail("the SVG root element is not closed");
    std::string_view tag = svg.substr(start + 4, end - start - 4);
    if (!TagsWellFormed(svg))
        return fail("the SVG document has a second <svg> element or a tag that is not a name and name=\"value\" attributes");

    // An empty size is no size (and the decoder loses memory over one at every draw).
    for (const char* name : {"width", "height", "viewBox"}) {
        auto value = SvgAttribute(tag, name);
        if (value && value->find_first_not_of(" \t\r\n") == std::string_view::npos)
            return fail(std::string("the SVG root element has an empty ") + name);
    }
    std::optional<double> viewWidth, viewHeight;
    if (auto box = SvgAttribute(tag, "viewBox")) {
        std::string s(*box);
        for (char& c : s) {
            if (c == ',') c = ' ';
        }
        double v[4];
        const char* p = s.c_str();
        int n = 0;
        for (; n < 4; ++n) {
            while (std::isspace(static_cast<unsigned char>(*p))) ++p;
            const char* next = nullptr;
            v[n] = ReadDecimal(p, &next);
            if (next == p) break;
            p = next;
        }
        while (std::isspace(static_cast<unsigned char>(*p))) ++p;
        // Anything else the decoder takes for a box of no size, whatever width and height say.
        // The decoder works in single floats: a size it would round to 0 or to infinity is none.
        if (!StartsNumber(*box) || n != 4 || *p != '\0' || !(v[2] >= 1e-3) || !(v[3] >= 1e-3) || v[2] > 1e9 ||
            v[3] > 1e9)
            return fail("the SVG root element has a viewBox that is not four numbers with a usable size");
        viewWidth = v[2];
        viewHeight = v[3];
    }
    auto w = SvgAttribute(tag, "width") ? SvgLength(*SvgAttribute(tag, "width"), viewWidth) : viewWidth;
    auto h = SvgAttribute(tag, "height") ? SvgLength(*SvgAttribute(tag, "height"), viewHeight) : viewHeight;
    if (!w || !h || !(*w >= 1e-3) || !(*h >= 1e-3))
        return fail("the SVG root element states no size in pixels, absolute units or a viewBox");
    if (*w > 1e6 || *h > 1e6) return fail("the SVG root element states a size above a million pixels");
    // The decoder rounds a fractional size up.
    return PictureSize{static_cast<int>(std::ceil(*w)), static_cast<int>(std::ceil(*h))};
}

DecodedPicture DrawSvg(std::string_view bytes, int width, int height) {
    DecodedPicture out;
    const auto native = MeasureSvg(bytes, &out.error);
    if (!native) return out;
    if (width <= 0 || height <= 0) {
        out.error = "no size to draw the SVG picture at";
        return out;
    }
    // The decoder fits the picture in the box it is given, keeping the aspect ratio; holding the
    // box to the side limit holds the picture to it. Its float rounding can give one pixel more
    // than the box: then it draws once more in a box one pixel smaller.
    const int boxW = std::min(width, kMaxSide), boxH = std::min(height, kMaxSide);
    for (int shrink = 0; shrink < 2; ++shrink) {
        SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
        if (!rw) {
            out.error = std::string("cannot read the bytes: ") + SDL_GetError();
            return out;
        }
        SDL_ClearError();
        out.surface.reset(ToRgba(IMG_LoadSizedSVG_RW(rw, std::max(1, boxW - shrink), std::max(1, boxH - shrink))));
        SDL_RWclose(rw);
        if (!out.surface) {
            const char* why = SDL_GetError();
            out.error = std::string("the SVG picture does not draw") + (why && *why ? std::string(": ") + why : "");
            return out;
        }
        if (out.surface->w <= boxW && out.surface->h <= boxH) return out;
        out.surface.reset();
    }
    out.error = "the SVG picture drew larger than the size asked";
    return out;
}

void EndThread() { SDL_TLSCleanup(); }

}  // namespace ImageDecoder

}  // namespace engine
