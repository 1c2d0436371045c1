#include "engine/io/PictureDecoding.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstdint>

namespace engine {

namespace {

uint32_t Be32(std::string_view b, size_t at) {
    return (uint32_t(uint8_t(b[at])) << 24) | (uint32_t(uint8_t(b[at + 1])) << 16) |
           (uint32_t(uint8_t(b[at + 2])) << 8) | uint32_t(uint8_t(b[at + 3]));
}
uint32_t Be16(std::string_view b, size_t at) { return (uint32_t(uint8_t(b[at])) << 8) | uint32_t(uint8_t(b[at + 1])); }

bool SizeOk(uint32_t w, uint32_t h, PictureHeader& header, std::string& why) {
    if (w == 0 || h == 0) {
        why = "the picture claims no size";
        return false;
    }
    if (w > uint32_t(kMaxPictureSide) || h > uint32_t(kMaxPictureSide)) {
        why = "the picture claims " + std::to_string(w) + " x " + std::to_string(h) + " pixels, more than " +
              std::to_string(kMaxPictureSide) + " a side";
        return false;
    }
    header.width = int(w);
    header.height = int(h);
    return true;
}

bool ReadPng(std::string_view b, PictureHeader& header, std::string& why) {
    // Signature, then the first chunk must be IHDR: length 13, "IHDR", width, height.
    if (b.size() < 24 || Be32(b, 8) != 13 || b.substr(12, 4) != "IHDR") {
        why = "the PNG header is damaged";
        return false;
    }
    header.kind = PictureKind::Png;
    return SizeOk(Be32(b, 16), Be32(b, 20), header, why);
}

bool ReadJpeg(std::string_view b, PictureHeader& header, std::string& why) {
    // Walk the marker segments up to the first start-of-frame, which holds the size.
    size_t at = 2;
    while (at + 4 <= b.size()) {
        if (uint8_t(b[at]) != 0xFF) break;
        uint8_t marker = uint8_t(b[at + 1]);
        if (marker == 0xFF) {  // fill byte
            ++at;
            continue;
        }
        if (marker == 0xD8 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {  // no length
            at += 2;
            continue;
        }
        if (marker == 0xD9 || marker == 0xDA) break;  // end of image or scan before any frame
        uint32_t length = Be16(b, at + 2);
        if (length < 2) break;
        const bool sof = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (sof) {
            if (length < 7 || at + 9 > b.size()) break;
            header.kind = PictureKind::Jpeg;
            return SizeOk(Be16(b, at + 7), Be16(b, at + 5), header, why);
        }
        at += 2 + length;
    }
    why = "the JPEG header is damaged or holds no frame";
    return false;
}

}  // namespace

bool ReadPictureHeader(std::string_view b, PictureHeader& header, std::string& why) {
    header = {};
    static constexpr unsigned char png[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (b.size() >= 8 && std::string_view(reinterpret_cast<const char*>(png), 8) == b.substr(0, 8))
        return ReadPng(b, header, why);
    if (b.size() >= 3 && uint8_t(b[0]) == 0xFF && uint8_t(b[1]) == 0xD8 && uint8_t(b[2]) == 0xFF)
        return ReadJpeg(b, header, why);
    why = "the bytes are not a PNG or JPEG picture";
    return false;
}

SDL_Surface* DecodePicture(std::string_view bytes, std::string& why) {
    PictureHeader header;
    if (!ReadPictureHeader(bytes, header, why)) return nullptr;
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (!rw) {
        why = SDL_GetError();
        return nullptr;
    }
    SDL_Surface* decoded = header.kind == PictureKind::Png ? IMG_LoadPNG_RW(rw) : IMG_LoadJPG_RW(rw);
    SDL_RWclose(rw);
    if (!decoded) {
        why = std::string("the picture does not decode: ") + SDL_GetError();
        return nullptr;
    }
    // The decoder might read a size other than the header's (a second IHDR, say): the check holds.
    if (decoded->w != header.width || decoded->h != header.height) {
        SDL_FreeSurface(decoded);
        why = "the picture decodes to another size than its header states";
        return nullptr;
    }
    SDL_Surface* rgba = decoded->format->format == SDL_PIXELFORMAT_RGBA8888
                            ? decoded
                            : SDL_ConvertSurfaceFormat(decoded, SDL_PIXELFORMAT_RGBA8888, 0);
    if (rgba != decoded) SDL_FreeSurface(decoded);
    if (!rgba) why = std::string("the picture cannot be converted: ") + SDL_GetError();
    return rgba;
}

}  // namespace engine
