#pragma once
// Texture is a decoded picture: its native pixel size and, on demand, its pixels as an SDL
// surface. Every picture goes through ImageDecoder: PNG and JPEG are decoded when the texture is
// made (only a full decode proves that downloaded bytes are a picture); an SVG keeps its file
// bytes, is measured from its root element, and is rasterised only when asked (never larger than
// ImageDecoder::kMaxSide a side), since the renderer redraws it at the drawn size.
// Immutable once made and shared by shared_ptr; the surface goes with the last owner.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "engine/io/ImageDecoder.h"

namespace engine {

class Texture {
public:
    ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    std::string path;  // resource path without extension, or what the caller named it
    int width = 0;     // native size in pixels; for SVG its width and height attributes
    int height = 0;
    bool isSvg = false;
    // Different for every texture made in the process, so renderer caches can key on it.
    const uint64_t version;

    // PNG, JPEG or SVG bytes. Anything else: one error in the log and nullptr.
    static std::shared_ptr<Texture> FromBytes(std::string path, std::string_view bytes);
    // A picture ImageDecoder::Decode made, possibly on another thread; call on the main thread.
    static std::shared_ptr<Texture> FromDecoded(std::string path, SurfacePtr surface);
    // Takes ownership of a surface made by the engine (a generated picture).
    static std::shared_ptr<Texture> FromSurface(std::string path, SDL_Surface* surface);

    // The picture at its native size (an SVG held to ImageDecoder::kMaxSide a side) in
    // SDL_PIXELFORMAT_RGBA8888; made on the first call, null
    // (with one error in the log) if it cannot be made.
    SDL_Surface* Surface();
    // The SVG file bytes; empty for other pictures.
    const std::string& svgBytes() const { return _svgBytes; }
    // A new surface (the caller frees it) with the SVG drawn as large as fits in the given size,
    // keeping its aspect ratio; null for other pictures or on failure.
    SDL_Surface* RasterizeSvg(int width, int height) const;

private:
    Texture();
    std::string _svgBytes;
    SurfacePtr _surface;
    bool _surfaceFailed = false;  // log a failed rasterisation once, not every frame
};

}  // namespace engine
