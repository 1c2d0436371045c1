// Fuzz target: picture bytes as they come from outside (a download, the promotion cache), through
// the one picture loader: the header read, the decode, and an SVG measured and drawn small. A
// picture that decodes is the size its header gives and no larger than the side limit.
#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/io/ImageDecoder.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // SDL keeps its error text in storage of its own, made for each thread the first time an error
    // is set and kept for the thread's life; made here, so that it is not taken for a leak of the
    // first input that fails.
    SDL_SetError("ready");
    SDL_ClearError();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace engine;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    std::string error;
    const auto header = ImageDecoder::ReadSize(bytes, &error);
    const DecodedPicture picture = ImageDecoder::Decode(bytes);
    if (picture) {
        if (!header || picture.surface->w != header->width || picture.surface->h != header->height) __builtin_trap();
        if (picture.surface->w > ImageDecoder::kMaxSide || picture.surface->h > ImageDecoder::kMaxSide) __builtin_trap();
        if (picture.surface->format->format != SDL_PIXELFORMAT_RGBA8888) __builtin_trap();
    } else if (picture.error.empty()) {
        __builtin_trap();  // a failure always says why
    }
    if (ImageDecoder::MeasureSvg(bytes, &error)) {
        const DecodedPicture drawn = ImageDecoder::DrawSvg(bytes, 48, 48);
        if (drawn && (drawn.surface->w > 48 || drawn.surface->h > 48)) __builtin_trap();
    }
    return 0;
}
