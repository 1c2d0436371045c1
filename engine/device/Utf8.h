#pragma once
// UTF-8 text measured in characters rather than bytes.
#include <cstddef>
#include <string_view>

namespace engine {

// The length in bytes of the first `chars` characters of the text (all of it when it has fewer);
// a cut there never splits a character. Continuation bytes are what makes a character longer.
inline std::size_t Utf8Prefix(std::string_view text, std::size_t chars) {
    std::size_t count = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) continue;
        if (count++ == chars) return i;
    }
    return text.size();
}

}  // namespace engine
