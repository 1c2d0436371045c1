/*
 * Turns the body of a server answer into a PromoAnswer, turning standard exceptions into text
 * stored beside the value they concern. Decode parses the list once, then reads the interval and
 * passes each picture and its link through ReadPicture. Because each value is guarded separately,
 * one bad picture leaves the others usable.
 */
#include "promotion/PromoAnswer.h"

#include <exception>

#include "engine/io/Base64.h"
#include "engine/io/Plist.h"
#include "promotion/MoreGameSave.h"

namespace MoreGames {

namespace {

void ReadPicture(const engine::PropertyList& list, const char* pictureKey, const char* linkKey, AnswerPicture& out) {
    if (!list.Has(pictureKey)) return;
    out.present = true;
    try {
        out.bytes = engine::Base64::Decode(list.GetString(pictureKey));
        engine::DecodedPicture picture = engine::ImageDecoder::Decode(out.bytes);
        out.surface = std::move(picture.surface);
        // The decoder can also fail without throwing: a null surface is the sign, and its own
        // reason is kept.
        if (!out.surface) out.error = std::string("\"") + pictureKey + "\": " + picture.error;
    } catch (const std::exception& e) {
        out.error = std::string("\"") + pictureKey + "\": " + e.what();
    }
    // Reached even when the picture failed, so a link is recorded independently of its picture.
    if (!list.Has(linkKey)) return;
    out.hasLink = true;
    try {
        out.link = list.GetString(linkKey);
    } catch (const std::exception& e) {
        out.linkError = e.what();
        return;
    }
    // Saved, a link goes into every later request's query: one too long for a request would
    // keep any new answer from ever replacing it.
    if (out.link.size() > MoreGameSave::kMaxLinkBytes) {
        out.linkError = std::string("\"") + linkKey + "\": a link of " + std::to_string(out.link.size()) +
                        " bytes, longer than the " + std::to_string(MoreGameSave::kMaxLinkBytes) + " a link may have";
        // hasLink stays true with an empty link, so linkError is what tells a rejected link from
        // an absent one.
        out.link.clear();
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
                // Caught here so that an interval of the wrong type does not stop the pictures
                // below from being read.
                answer.frequencyError = e.what();
            }
        }
        ReadPicture(list, "image", "actionUrl", answer.image);
        ReadPicture(list, "imageSmall", "actionUrlSmall", answer.imageSmall);
        ReadPicture(list, "imageInterstitial", "actionUrlInterstitial", answer.imageInterstitial);
    } catch (const std::exception& e) {
        // When parsing itself throws, every present and has flag is still false.
        answer.error = e.what();
    }
    return answer;
}

}  // namespace MoreGames
