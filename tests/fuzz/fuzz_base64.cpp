// Fuzz target: the strict Base64 decoder. Whatever it accepts must encode back to the same
// characters (whitespace aside), so a decoder that lets a wrong character or stray bits through
// is caught, not only one that crashes.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/io/Base64.h"

namespace {
std::string Encode(const std::string& bytes) {
    static const char* a = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    size_t i = 0;
    for (; i + 2 < bytes.size(); i += 3) {
        uint32_t v = (uint8_t(bytes[i]) << 16) | (uint8_t(bytes[i + 1]) << 8) | uint8_t(bytes[i + 2]);
        out += {a[v >> 18], a[(v >> 12) & 63], a[(v >> 6) & 63], a[v & 63]};
    }
    if (i + 1 == bytes.size()) {
        uint32_t v = uint8_t(bytes[i]) << 16;
        out += {a[v >> 18], a[(v >> 12) & 63], '=', '='};
    } else if (i + 2 == bytes.size()) {
        uint32_t v = (uint8_t(bytes[i]) << 16) | (uint8_t(bytes[i + 1]) << 8);
        out += {a[v >> 18], a[(v >> 12) & 63], a[(v >> 6) & 63], '='};
    }
    return out;
}
}  // namespace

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
    if (Encode(decoded) != plain) __builtin_trap();
    return 0;
}
