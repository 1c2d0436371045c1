#pragma once
// Decoding of pictures that come from outside the game (downloaded, or read back from the
// promotion cache): PNG and JPEG only, told by their first bytes, the size read from the header
// and refused above kMaxSide a side before any pixel is decoded, decoded by the PNG or the JPEG
// decoder alone, and handed back as RGBA. Safe on any thread: no video calls. A thin layer over
// ImageDecoder, the one picture loader.
#include <string>
#include <string_view>

struct SDL_Surface;

namespace engine {

constexpr int kMaxPictureSide = 4096;

enum class PictureKind { None, Png, Jpeg };

struct PictureHeader {
    PictureKind kind = PictureKind::None;
    int width = 0;
    int height = 0;
};

// Reads the kind and the size from the first bytes; false with the reason when the bytes are not
// a PNG or JPEG header, or claim a size of 0 or above kMaxPictureSide.
bool ReadPictureHeader(std::string_view bytes, PictureHeader& header, std::string& why);

// A new RGBA8888 surface (the caller frees it), or null with the reason.
SDL_Surface* DecodePicture(std::string_view bytes, std::string& why);

}  // namespace engine
