// Fuzz target: the promotion server's answer from body text to the promotions it carries: the
// nesting check, the property list, the keys and their types, Base64, the pictures, and the
// textures the main thread makes of them. Every failure must come back as a step's error.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/device/Log.h"
#include "engine/io/Texture.h"
#include "promotion/PromoAnswer.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::Log::SetStderrEnabled(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string body(reinterpret_cast<const char*>(data), size);
    MoreGames::PromoAnswer answer = MoreGames::PromoAnswer::Decode(body);
    for (MoreGames::AnswerPicture* p : {&answer.image, &answer.imageSmall, &answer.imageInterstitial}) {
        if (!p->present || !p->error.empty()) continue;
        if (!p->surface) __builtin_trap();  // a picture without an error has been decoded
        if (!engine::Texture::FromDecoded("fuzz", std::move(p->surface))) __builtin_trap();
    }
    return 0;
}
