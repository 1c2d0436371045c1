// Fuzz target: pictures from outside, as the promotion cache and answers bring them: the size
// read from the header, then the whole decode. A decoded picture is never larger than the
// header check allows, and a header the check refuses never decodes.
#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/io/ImageDecoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    std::string error;
    const auto header = engine::ImageDecoder::ReadSize(bytes, &error);
    engine::DecodedPicture picture = engine::ImageDecoder::Decode(bytes);
    if (picture) {
        if (!header) __builtin_trap();
        if (picture.surface->w > engine::ImageDecoder::kMaxSide || picture.surface->h > engine::ImageDecoder::kMaxSide)
            __builtin_trap();
        if (picture.surface->format->format != SDL_PIXELFORMAT_RGBA8888) __builtin_trap();
    }
    return 0;
}
