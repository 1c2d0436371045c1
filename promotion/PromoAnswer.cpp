#include "promotion/PromoAnswer.h"

#include <exception>

#include "engine/io/Base64.h"
#include "engine/io/Plist.h"

namespace MoreGames {

namespace {

void ReadPicture(const engine::PropertyList& list, const char* pictureKey, const char* linkKey, AnswerPicture& out) {
    if (!list.Has(pictureKey)) return;
    out.present = true;
    try {
        out.bytes = engine::Base64::Decode(list.GetString(pictureKey));
        engine::DecodedPicture picture = engine::ImageDecoder::Decode(out.bytes);
        out.surface = std::move(picture.surface);
        if (!out.surface) out.error = std::string("\"") + pictureKey + "\": " + picture.error;
    } catch (const std::exception& e) {
        out.error = std::string("\"") + pictureKey + "\": " + e.what();
    }
    if (!list.Has(linkKey)) return;
    out.hasLink = true;
    try {
        out.link = list.GetString(linkKey);
    } catch (const std::exception& e) {
        out.linkError = e.what();
    }
}

}  // namespace

PromoAnswer PromoAnswer::Decode(const std::string& body) {
    PromoAnswer answer;
    try {
        engine::PropertyList list = engine::PropertyList::Parse(body);
        if (list.Has("ImageInterstitialFrequency")) {
            answer.hasFrequency = true;
            try {
                answer.frequency = list.GetInteger("ImageInterstitialFrequency");
            } catch (const std::exception& e) {
                answer.frequencyError = e.what();
            }
        }
        ReadPicture(list, "image", "actionUrl", answer.image);
        ReadPicture(list, "imageSmall", "actionUrlSmall", answer.imageSmall);
        ReadPicture(list, "imageInterstitial", "actionUrlInterstitial", answer.imageInterstitial);
    } catch (const std::exception& e) {
        answer.error = e.what();
    }
    return answer;
}

}  // namespace MoreGames
