#pragma once
// ImageDecoder is the one way picture bytes become pixels, for the game's own resources and for
// pictures that come from outside. A PNG or JPEG is told by its first bytes (never by its name),
// its width and height are read from its header and a picture larger than kMaxSide a side is
// refused before a single row is decoded; it is then decoded by its own format's loader only. An
// SVG is refused above kMaxSvgBytes or kMaxSvgNumbers coordinates, and is never drawn larger than
// kMaxSide a side. Every result is RGBA8888 (palette pictures included).
//
// Thread-safe: nothing here touches the video subsystem, so a worker thread may decode and the
// main thread then make its texture. Nothing is logged; a failure comes back as error text.
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

struct SDL_Surface;

namespace engine {

struct SurfaceDeleter {
    void operator()(SDL_Surface* surface) const;
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

enum class PictureFormat { Unknown, Png, Jpeg, Svg };

struct PictureSize {
    int width = 0;
    int height = 0;
};

struct DecodedPicture {
    SurfacePtr surface;  // SDL_PIXELFORMAT_RGBA8888; null on failure
    std::string error;   // why there is no surface
    explicit operator bool() const { return surface != nullptr; }
};

namespace ImageDecoder {

inline constexpr int kMaxSide = 4096;
inline constexpr std::size_t kMaxSvgBytes = 2u * 1024u * 1024u;
// Numbers in an SVG file (an upper bound on its path and polygon coordinates): rasterising time
// grows faster than their count (10,000 crossing points take about 0.15 s at 1024 px, 50,000
// take seconds), and the game's own pictures hold a few hundred.
inline constexpr std::size_t kMaxSvgNumbers = 20000;

// The format the first bytes announce.
PictureFormat Detect(std::string_view bytes);

// Width and height from a PNG's IHDR chunk or a JPEG's frame header, without decoding; nullopt
// with the reason in *error for a header that is cut short, damaged, or larger than kMaxSide.
std::optional<PictureSize> ReadSize(std::string_view bytes, std::string* error);

// A PNG or JPEG decoded whole.
DecodedPicture Decode(std::string_view bytes);

// An SVG's native size from the width, height and viewBox of its root element, after the size
// and number caps; nullopt with the reason in *error. Refused besides, as the decoder would read
// them with no size and lose memory at every draw: a document whose first element is not <svg>,
// a second <svg>, a tag that is not a name and name="value" attributes, a NUL byte, a size or a
// viewBox it cannot read; and a root element that states no size in absolute units (or a
// viewBox), as only drawing it at full size would measure it.
std::optional<PictureSize> MeasureSvg(std::string_view bytes, std::string* error);

// The SVG drawn as large as fits in width x height keeping its aspect ratio, each side held to
// kMaxSide.
DecodedPicture DrawSvg(std::string_view bytes, int width, int height);

// SDL keeps an error buffer for each thread that decodes; a thread SDL did not start (a
// std::thread worker) calls this last, or the buffer outlives it.
void EndThread();

}  // namespace ImageDecoder

}  // namespace engine
