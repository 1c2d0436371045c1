// Fuzz target: the colour markup of texts. The runs put together are the text without its
// markup, no run is empty, and neighbouring runs differ in colour.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/ui/RichText.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const engine::Color base{0.2f, 0.4f, 0.6f, 1.0f};
    const auto runs = engine::RichText::Parse(text, base);
    std::string joined;
    for (size_t i = 0; i < runs.size(); ++i) {
        if (runs[i].text.empty()) __builtin_trap();
        if (i > 0 && runs[i].color == runs[i - 1].color) __builtin_trap();
        joined += runs[i].text;
    }
    if (joined != engine::RichText::Strip(text)) __builtin_trap();
    const auto plain = engine::RichText::Parse(text, base, false);
    if (!text.empty() && (plain.size() != 1 || plain[0].text != text)) __builtin_trap();
    (void)engine::RichText::ParseColor(text);
    return 0;
}
