/*
 * Turns picture bytes or a ready surface into a shared Texture. FromBytes detects the format
 * first: an SVG is only measured and keeps its bytes, while other pictures are decoded and go
 * through FromDecoded to FromSurface, which brings the pixels to RGBA8888. A failure on these
 * paths is logged and gives nullptr, so a caller never holds a half-made texture. Surface draws an
 * SVG's pixels later and stores them without a lock, so calls on one texture must not overlap.
 */
#include "engine/io/Texture.h"

#include <SDL.h>

#include <atomic>

#include "engine/device/Log.h"
#include "engine/io/ImageDecoder.h"

namespace engine {

namespace {

// Counts from 1, so 0 is never the version of a texture.
std::atomic<uint64_t> nextVersion{1};

// Consumes its argument: a surface in another format is freed even when the conversion fails, so
// the caller must go on with the result only.
SDL_Surface* ToNativeFormat(SDL_Surface* surface) {
    if (!surface) return nullptr;
    if (surface->format->format == SDL_PIXELFORMAT_RGBA8888) return surface;
    SDL_Surface* converted = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA8888, 0);
    SDL_FreeSurface(surface);
    return converted;
}

}  // namespace

Texture::Texture() : version(nextVersion.fetch_add(1)) {}

Texture::~Texture() = default;

std::shared_ptr<Texture> Texture::FromBytes(std::string path, std::string_view bytes) {
    std::shared_ptr<Texture> texture(new Texture());
    texture->path = std::move(path);
    const PictureFormat format = ImageDecoder::Detect(bytes);
    if (format == PictureFormat::Unknown) {
        Log::Error("Texture: " + texture->path + " is not a PNG, JPEG or SVG picture");
        return nullptr;
    }
    if (format == PictureFormat::Svg) {
        std::string error;
        const auto size = ImageDecoder::MeasureSvg(bytes, &error);
        if (!size) {
            Log::Error("Texture: left out the SVG picture " + texture->path + ": " + error);
            return nullptr;
        }
        texture->isSvg = true;
        texture->_svgBytes.assign(bytes);
        texture->width = size->width;
        texture->height = size->height;
        return texture;
    }
    DecodedPicture decoded = ImageDecoder::Decode(bytes);
    if (!decoded) {
        Log::Error("Texture: left out the picture " + texture->path + ": " + decoded.error);
        return nullptr;
    }
    // The texture made above only carried the path; FromSurface makes the one returned, with a
    // later version, so gaps in the version numbers are normal.
    return FromDecoded(texture->path, std::move(decoded.surface));
}

std::shared_ptr<Texture> Texture::FromDecoded(std::string path, SurfacePtr surface) {
    return FromSurface(std::move(path), surface.release());
}

std::shared_ptr<Texture> Texture::FromSurface(std::string path, SDL_Surface* surface) {
    surface = ToNativeFormat(surface);
    if (!surface) {
        Log::Error("Texture: no surface for " + path);
        return nullptr;
    }
    std::shared_ptr<Texture> texture(new Texture());
    texture->path = std::move(path);
    texture->_surface.reset(surface);
    texture->width = surface->w;
    texture->height = surface->h;
    return texture;
}

SDL_Surface* Texture::Surface() {
    if (_surface || _surfaceFailed || !isSvg) return _surface.get();
    DecodedPicture drawn = ImageDecoder::DrawSvg(_svgBytes, width, height);
    _surface = std::move(drawn.surface);
    if (!_surface) {
        _surfaceFailed = true;
        Log::Error("Texture: cannot draw the SVG picture " + path + ": " + drawn.error);
    }
    return _surface.get();
}

SDL_Surface* Texture::RasterizeSvg(int w, int h) const {
    if (!isSvg || w <= 0 || h <= 0) return nullptr;
    // The error text is dropped here, so unlike Surface a failure leaves no log line.
    return ImageDecoder::DrawSvg(_svgBytes, w, h).surface.release();
}

}  // namespace engine
