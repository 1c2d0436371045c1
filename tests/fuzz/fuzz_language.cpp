// Fuzz target: a language file as the game reads it (a list of text keys, texts and font sizes),
// and the colour markup of every text in it.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "app/JsonHelper.h"
#include "app/Localisation.h"
#include "engine/device/Log.h"
#include "engine/ui/RichText.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::Log::SetStderrEnabled(false);  // every malformed file logs one line
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    for (const Localisation& record : JsonHelper::getJsonList<Localisation>(text, "Localisation/English")) {
        auto runs = engine::RichText::Parse(record.Value, engine::Color{0, 0, 0, 1});
        std::string joined;
        for (const auto& run : runs) joined += run.text;
        if (joined != engine::RichText::Strip(record.Value)) __builtin_trap();
    }
    return 0;
}
