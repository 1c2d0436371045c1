/*
 * Base64 text is turned into bytes and back in groups of four characters, each carrying 6 bits,
 * for three bytes. Decode gathers a group in one integer, checks it against its padding, and
 * writes its bytes once it is full; the first violation leaves through Fail as an exception, so no
 * partial result is returned. Encode does the reverse and can break lines, which Decode skips
 * again as white space.
 */
#include "engine/io/Base64.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace engine {

namespace {

// Built at compile time. The value -1 marks characters outside the alphabet, so one lookup both
// checks and translates: 'A' gives 0, 'a' 26, '/' 63.
constexpr std::array<int8_t, 256> MakeTable() {
    std::array<int8_t, 256> t{};
    for (auto& v : t) v = -1;
    const char* alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    for (int i = 0; i < 64; ++i) t[static_cast<uint8_t>(alphabet[i])] = static_cast<int8_t>(i);
    return t;
}
constexpr auto kTable = MakeTable();

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

[[noreturn]] void Fail(const std::string& what, size_t at) {
    throw FormatException("Base64: " + what + " at character " + std::to_string(at));
}

}  // namespace

std::string Base64::Decode(std::string_view text) {
    std::string out;
    out.reserve(text.size() / 4 * 3);
    uint32_t quad = 0;
    int inQuad = 0;   // characters of the quad read so far, padding included
    int padding = 0;  // '=' read in this quad
    bool ended = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (IsSpace(c)) continue;
        if (ended) Fail("characters after the padding", i);
        if (c == '=') {
            // One character carries only 6 bits, less than a byte. This check also limits a group
            // to two '='.
            if (inQuad < 2) Fail("padding too early in a group", i);
            ++padding;
            ++inQuad;
        } else {
            if (padding) Fail("a character after the padding", i);
            // The cast keeps characters above 127 from becoming negative indexes where char is
            // signed.
            const int8_t v = kTable[static_cast<uint8_t>(c)];
            if (v < 0) Fail("a character outside the alphabet", i);
            // "TWFu" gives 19, 22, 5, 46, which join to 0x4D616E, the bytes of "Man".
            quad = (quad << 6) | static_cast<uint32_t>(v);
            ++inQuad;
        }
        if (inQuad == 4) {
            if (padding == 0) {
                out.push_back(static_cast<char>(quad >> 16));
                out.push_back(static_cast<char>(quad >> 8));
                out.push_back(static_cast<char>(quad));
            } else if (padding == 1) {  // 18 bits: 2 bytes and 2 bits that must be 0
                // "TWE=" gives 79236: shifted by 10 it is 77 ('M'), shifted by 2 its low byte is
                // 97 ('a'), and the last two bits are 0.
                if (quad & 0x3) Fail("set bits after the last byte", i);
                out.push_back(static_cast<char>(quad >> 10));
                out.push_back(static_cast<char>(quad >> 2));
                ended = true;
            } else {  // 12 bits: 1 byte and 4 bits that must be 0
                if (quad & 0xF) Fail("set bits after the last byte", i);
                out.push_back(static_cast<char>(quad >> 4));
                ended = true;
            }
            quad = 0;
            inQuad = 0;
            padding = 0;
        }
    }
    // Empty text, or white space alone, passes and decodes to an empty string.
    if (inQuad != 0) Fail("an incomplete group", text.size());
    return out;
}

std::string Base64::Encode(std::string_view bytes, size_t lineLength) {
    static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4 + (lineLength ? bytes.size() / lineLength + 1 : 0));
    size_t inLine = 0;
    auto put = [&](char c) {
        // The break is written only when another character follows, so the output never ends with
        // one.
        if (lineLength && inLine == lineLength) {
            out += '\n';
            inLine = 0;
        }
        out += c;
        ++inLine;
    };
    for (size_t i = 0; i < bytes.size(); i += 3) {
        const size_t n = std::min<size_t>(3, bytes.size() - i);
        // Without the uint8_t cast, a negative char would fill the higher bits with ones.
        uint32_t v = static_cast<uint32_t>(static_cast<uint8_t>(bytes[i])) << 16;
        if (n > 1) v |= static_cast<uint32_t>(static_cast<uint8_t>(bytes[i + 1])) << 8;
        if (n > 2) v |= static_cast<uint8_t>(bytes[i + 2]);
        put(kAlphabet[v >> 18]);
        put(kAlphabet[(v >> 12) & 63]);
        put(n > 1 ? kAlphabet[(v >> 6) & 63] : '=');
        put(n > 2 ? kAlphabet[v & 63] : '=');
    }
    return out;
}

}  // namespace engine
