// Fuzz target: the pack list file (pack numbers and names).
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "app/JsonHelper.h"
#include "engine/device/Log.h"
#include "menu/MenuButtonParams.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::Log::SetStderrEnabled(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    auto packs = JsonHelper::getJsonList<MenuButtonParams>(text, "Data/Packs");
    size_t names = 0;
    for (const MenuButtonParams& pack : packs) names += pack.PackName.size();
    if (names > size) __builtin_trap();  // every name came out of the text
    return 0;
}
