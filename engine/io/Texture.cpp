#include "engine/io/Texture.h"

#include <SDL.h>
#include <SDL_image.h>

#include <atomic>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <optional>

#include "engine/device/Log.h"

namespace engine {

namespace {

std::atomic<uint64_t> nextVersion{1};

SDL_RWops* ReadBytes(std::string_view bytes) { return SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())); }

SDL_Surface* ToNativeFormat(SDL_Surface* surface) {
    if (!surface) return nullptr;
    if (surface->format->format == SDL_PIXELFORMAT_RGBA8888) return surface;
    SDL_Surface* converted = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA8888, 0);
    SDL_FreeSurface(surface);
    return converted;
}

// The value of one attribute of the root <svg> element, if written.
std::optional<std::string_view> SvgAttribute(std::string_view tag, std::string_view name) {
    size_t pos = 0;
    while (pos < tag.size()) {
        // Find the start of an attribute name.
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

// A length in pixels at 96 dots per inch, the way the SVG decoder measures it; nullopt for units
// it resolves from context (em, ex), which we leave to a real decode. The decoder reads a
// percentage as no size at all and takes the viewBox's, so that is what "%" gives here.
std::optional<double> SvgLength(std::string_view text, std::optional<double> viewBoxSize) {
    std::string s(text);
    char* end = nullptr;
    double value = std::strtod(s.c_str(), &end);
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

// Native size from the width, height and viewBox of the root element.
bool MeasureSvg(std::string_view svg, int& width, int& height) {
    size_t start = svg.find("<svg");
    if (start == std::string_view::npos) return false;
    size_t end = svg.find('>', start);
    if (end == std::string_view::npos) return false;
    std::string_view tag = svg.substr(start + 4, end - start - 4);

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
            char* next = nullptr;
            v[n] = std::strtod(p, &next);
            if (next == p) break;
            p = next;
        }
        if (n == 4 && v[2] > 0 && v[3] > 0) {
            viewWidth = v[2];
            viewHeight = v[3];
        }
    }
    auto w = SvgAttribute(tag, "width") ? SvgLength(*SvgAttribute(tag, "width"), viewWidth) : viewWidth;
    auto h = SvgAttribute(tag, "height") ? SvgLength(*SvgAttribute(tag, "height"), viewHeight) : viewHeight;
    if (!w || !h || *w <= 0 || *h <= 0 || *w > 1e6 || *h > 1e6) return false;
    // The decoder rounds a fractional size up.
    width = static_cast<int>(std::ceil(*w));
    height = static_cast<int>(std::ceil(*h));
    return true;
}

}  // namespace

Texture::Texture() : version(nextVersion.fetch_add(1)) {}

Texture::~Texture() {
    if (_surface) SDL_FreeSurface(_surface);
}

std::shared_ptr<Texture> Texture::FromBytes(std::string path, std::string_view bytes) {
    std::shared_ptr<Texture> texture(new Texture());
    texture->path = std::move(path);
    SDL_RWops* rw = ReadBytes(bytes);
    if (!rw) {
        Log::Error("Texture: cannot read the bytes of " + texture->path + ": " + SDL_GetError());
        return nullptr;
    }
    const bool png = IMG_isPNG(rw), jpg = IMG_isJPG(rw), svg = !png && !jpg && IMG_isSVG(rw);
    if (!png && !jpg && !svg) {
        SDL_RWclose(rw);
        Log::Error("Texture: " + texture->path + " is not a PNG, JPEG or SVG picture");
        return nullptr;
    }
    if (svg) {
        SDL_RWclose(rw);
        texture->isSvg = true;
        texture->_svgBytes.assign(bytes);
        if (!MeasureSvg(bytes, texture->width, texture->height)) {
            // A size the root element does not state plainly: let the decoder measure it.
            SDL_Surface* surface = texture->Surface();
            if (!surface) return nullptr;  // Surface() has logged why
            texture->width = surface->w;
            texture->height = surface->h;
        }
        return texture;
    }
    SDL_Surface* surface = ToNativeFormat(IMG_Load_RW(rw, 1));
    if (!surface) {
        Log::Error("Texture: cannot decode " + texture->path + ": " + SDL_GetError());
        return nullptr;
    }
    texture->_surface = surface;
    texture->width = surface->w;
    texture->height = surface->h;
    return texture;
}

std::shared_ptr<Texture> Texture::FromSurface(std::string path, SDL_Surface* surface) {
    surface = ToNativeFormat(surface);
    if (!surface) {
        Log::Error("Texture: no surface for " + path);
        return nullptr;
    }
    std::shared_ptr<Texture> texture(new Texture());
    texture->path = std::move(path);
    texture->_surface = surface;
    texture->width = surface->w;
    texture->height = surface->h;
    return texture;
}

SDL_Surface* Texture::Surface() {
    if (_surface || _surfaceFailed || !isSvg) return _surface;
    SDL_RWops* rw = ReadBytes(_svgBytes);
    _surface = rw ? ToNativeFormat(IMG_LoadSVG_RW(rw)) : nullptr;
    if (rw) SDL_RWclose(rw);
    if (!_surface) {
        _surfaceFailed = true;
        Log::Error("Texture: cannot draw the SVG picture " + path + ": " + SDL_GetError());
    }
    return _surface;
}

SDL_Surface* Texture::RasterizeSvg(int w, int h) const {
    if (!isSvg || w <= 0 || h <= 0) return nullptr;
    SDL_RWops* rw = ReadBytes(_svgBytes);
    if (!rw) return nullptr;
    SDL_Surface* surface = ToNativeFormat(IMG_LoadSizedSVG_RW(rw, w, h));
    SDL_RWclose(rw);
    return surface;
}

}  // namespace engine
