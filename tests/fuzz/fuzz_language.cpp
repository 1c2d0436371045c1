// Fuzz target: a language file as the game reads it (a list of text keys, texts and font sizes;
// entry by entry when the whole does not parse), and the colour markup of every text in it.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "app/GlobalController.h"
#include "app/Localisation.h"
#include "engine/device/Log.h"
#include "engine/ui/RichText.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::Log::SetStderrEnabled(false);  // every malformed file logs one line
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::vector<Localisation> records;
    (void)GlobalController::ReadRecords(std::string(text), "Localisation/English", records);
    for (const Localisation& record : records) {
        auto runs = engine::RichText::Parse(record.Value, engine::Color{0, 0, 0, 1});
        std::string joined;
        for (const auto& run : runs) joined += run.text;
        if (joined != engine::RichText::Strip(record.Value)) __builtin_trap();
    }
    return 0;
}
