// Fuzz target: the strict Base64 decoder. Whatever it accepts must encode back to the same
// characters (whitespace aside), so a decoder that lets a wrong character or stray bits through
// is caught, not only one that crashes.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/io/Base64.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string decoded;
    try {
        decoded = engine::Base64::Decode(text);
    } catch (const engine::FormatException&) {
        return 0;
    }
    std::string plain;
    for (char c : text)
        if (c != ' ' && c != '\t' && c != '\r' && c != '\n') plain += c;
    if (engine::Base64::Encode(decoded) != plain) __builtin_trap();
    return 0;
}
