#pragma once
// RichText reads the colour markup of texts: "<color=#rrggbbaa>red</color> and plain" becomes
// runs of text, each with its colour. Colours are written #rgb, #rgba, #rrggbb, #rrggbbaa or by
// name (red, green, blue, black, white, yellow, cyan, magenta, grey, orange, ...). Tags nest; a
// closing tag ends the innermost colour. <b>, <i> and <size=..> tags are accepted and dropped
// (one face, one size per text). Anything that is not a well-formed tag stays as written. Stateless.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

struct TextRun {
    std::string text;
    Color color;
    bool operator==(const TextRun&) const = default;
};

class RichText {
public:
    // The runs of text, with the base colour where no tag gives one. Neighbouring runs of the same
    // colour are merged; empty runs are left out. With rich = false the whole text is one run.
    static std::vector<TextRun> Parse(std::string_view text, Color base, bool rich = true);
    // "#ff000080", "#f00", "red": the colour; nullopt when it is not one.
    static std::optional<Color> ParseColor(std::string_view value);
    // The text without its markup.
    static std::string Strip(std::string_view text);
};

}  // namespace engine
