#pragma once
// PromoAnswer is the promotion server's answer taken apart off the main thread: the property
// list parsed, the pictures' Base64 decoded and the pictures decoded, each step's failure kept
// with its reason. The main thread then applies it step by step (MoreGamesController), so a
// failure still ends the load exactly at its step, with what came before applied.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "engine/io/ImageDecoder.h"

namespace MoreGames {

struct AnswerPicture {
    bool present = false;
    std::string bytes;    // the Base64-decoded picture file, as it is cached
    engine::SurfacePtr surface;  // decoded, RGBA
    std::string error;    // why the picture cannot be used (type, Base64, picture)
    bool hasLink = false;
    std::string link;
    std::string linkError;  // the link key holds another type
};

struct PromoAnswer {
    std::string error;  // not a property list with a dictionary at its root
    bool hasFrequency = false;
    int64_t frequency = 0;
    std::string frequencyError;
    AnswerPicture image;              // "image", "actionUrl"
    AnswerPicture imageSmall;         // "imageSmall", "actionUrlSmall"
    AnswerPicture imageInterstitial;  // "imageInterstitial", "actionUrlInterstitial"

    // Thread-safe: touches nothing but its arguments (a worker that decodes ends with
    // ImageDecoder::EndThread).
    static PromoAnswer Decode(const std::string& body);
};

}  // namespace MoreGames
