#pragma once
// Base64 decoding of text that comes from outside (and the encoding, for tools and tests): the standard alphabet of RFC 4648 with its
// padding, strictly. Spaces, tabs and line breaks between the characters are allowed (property
// lists wrap long strings); anything else fails with the reason and its position.
#include <stdexcept>
#include <string>
#include <string_view>

namespace engine {

class FormatException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class Base64 {
public:
    // Throws FormatException on a character outside the alphabet, a length that is not a whole
    // number of quads, padding anywhere but at the end, or set bits after the last whole byte.
    static std::string Decode(std::string_view text);

    // The standard encoding with padding; with a line length, a line break after every that many
    // characters (as property-list writers wrap long data).
    static std::string Encode(std::string_view bytes, size_t lineLength = 0);
};

}  // namespace engine
