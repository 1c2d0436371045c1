/*
 * Turns ImageDecoder's answers into a filled PictureHeader or a raw surface, with failures as
 * text.
 */
#include "engine/io/PictureDecoding.h"

#include "engine/io/ImageDecoder.h"

// Pictures from outside go through the same loader as the game's own resources.
namespace engine {

static_assert(kMaxPictureSide == ImageDecoder::kMaxSide);

bool ReadPictureHeader(std::string_view bytes, PictureHeader& header, std::string& why) {
    header = {};
    const auto size = ImageDecoder::ReadSize(bytes, &why);
    if (!size) return false;
    // Not PNG means JPEG here, which relies on ReadSize having refused other formats.
    header.kind = ImageDecoder::Detect(bytes) == PictureFormat::Png ? PictureKind::Png : PictureKind::Jpeg;
    header.width = size->width;
    header.height = size->height;
    return true;
}

SDL_Surface* DecodePicture(std::string_view bytes, std::string& why) {
    DecodedPicture decoded = ImageDecoder::Decode(bytes);
    if (!decoded) why = decoded.error;
    // Ownership passes to the caller; without release() the surface would be freed on return.
    return decoded.surface.release();
}

}  // namespace engine
