/*
 * Splits marked-up text into coloured runs in one pass from left to right. Parse tries ReadTag at
 * each '<' and keeps a stack of open colours, whose top, or the base colour when it is empty,
 * colours the text up to the next tag. ReadTag hands colour values to ParseColor and returns kind
 * None for what it can't read, which Parse then leaves in the text. Strip runs the same pass and
 * drops the colours, so it removes just the tags that Parse does.
 */
#include "engine/ui/RichText.h"

#include <cctype>

namespace engine {

namespace {

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::string Lower(std::string_view s) {
    std::string out(s);
    // tolower is undefined for negative values other than EOF, and bytes of UTF-8 text can be
    // negative as char; hence the cast.
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

struct Named {
    const char* name;
    Color color;
};
constexpr Named kNames[] = {
    {"black", {0, 0, 0, 1}},          {"white", {1, 1, 1, 1}},         {"red", {1, 0, 0, 1}},
    {"green", {0, 0.5f, 0, 1}},       {"lime", {0, 1, 0, 1}},          {"blue", {0, 0, 1, 1}},
    {"yellow", {1, 1, 0, 1}},         {"cyan", {0, 1, 1, 1}},          {"aqua", {0, 1, 1, 1}},
    {"magenta", {1, 0, 1, 1}},        {"fuchsia", {1, 0, 1, 1}},       {"grey", {0.5f, 0.5f, 0.5f, 1}},
    {"gray", {0.5f, 0.5f, 0.5f, 1}},  {"orange", {1, 0.647f, 0, 1}},   {"purple", {0.5f, 0, 0.5f, 1}},
    {"brown", {0.647f, 0.165f, 0.165f, 1}}, {"navy", {0, 0, 0.5f, 1}}, {"maroon", {0.5f, 0, 0, 1}},
    {"olive", {0.5f, 0.5f, 0, 1}},    {"teal", {0, 0.5f, 0.5f, 1}},    {"silver", {0.75f, 0.75f, 0.75f, 1}},
};

enum class TagKind { None, ColorOpen, ColorClose, Dropped };

struct Tag {
    TagKind kind = TagKind::None;
    size_t length = 0;
    Color color;
};

// Reads a tag at the start of s ('<' already there).
Tag ReadTag(std::string_view s) {
    size_t close = s.find('>');
    if (close == std::string_view::npos) return {};
    std::string_view body = s.substr(1, close - 1);
    // A second '<' before the '>' means this one is plain text; the inner one gets its own try
    // when Parse reaches it.
    if (body.find('<') != std::string_view::npos) return {};
    std::string lower = Lower(body);
    Tag tag;
    tag.length = close + 1;
    if (lower == "/color") {
        tag.kind = TagKind::ColorClose;
    } else if (lower.rfind("color=", 0) == 0) {
        std::string_view value = body.substr(6);
        // Needs two characters: a lone quote is its own front and back, and size() - 2 would wrap
        // around.
        if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
            value = value.substr(1, value.size() - 2);
        auto color = RichText::ParseColor(value);
        if (!color) return {};
        tag.kind = TagKind::ColorOpen;
        tag.color = *color;
    } else if (lower == "b" || lower == "/b" || lower == "i" || lower == "/i" || lower == "/size" ||
               (lower.rfind("size=", 0) == 0 && lower.size() > 5)) {
        tag.kind = TagKind::Dropped;
    } else {
        return {};
    }
    return tag;
}

}  // namespace

std::optional<Color> RichText::ParseColor(std::string_view value) {
    if (value.empty()) return std::nullopt;
    if (value[0] != '#') {
        std::string lower = Lower(value);
        for (auto& n : kNames)
            if (lower == n.name) return n.color;
        return std::nullopt;
    }
    // A bare '#' leaves hex empty, which passes the digit check and ends in the switch's default.
    std::string_view hex = value.substr(1);
    for (char c : hex)
        if (HexDigit(c) < 0) return std::nullopt;
    // Two digits as a byte: "80" is 8 * 16 + 0 = 128, giving 128 / 255 = 0.502.
    auto pair = [&](size_t i) { return (HexDigit(hex[i]) * 16 + HexDigit(hex[i + 1])) / 255.0f; };
    // One digit doubled, as 17 * d = 16 * d + d: "8" reads as "88", 136 / 255 = 0.533.
    auto single = [&](size_t i) { return HexDigit(hex[i]) * 17 / 255.0f; };
    switch (hex.size()) {
        case 3: return Color{single(0), single(1), single(2), 1};
        case 4: return Color{single(0), single(1), single(2), single(3)};
        case 6: return Color{pair(0), pair(2), pair(4), 1};
        case 8: return Color{pair(0), pair(2), pair(4), pair(6)};
        default: return std::nullopt;
    }
}

std::vector<TextRun> RichText::Parse(std::string_view text, Color base, bool rich) {
    std::vector<TextRun> runs;
    auto append = [&](std::string_view piece, Color color) {
        if (piece.empty()) return;
        // Joins pieces cut apart by a dropped tag or by one that sets the same colour again.
        if (!runs.empty() && runs.back().color == color)
            runs.back().text.append(piece);
        else
            runs.push_back({std::string(piece), color});
    };
    if (!rich) {
        append(text, base);
        return runs;
    }
    std::vector<Color> stack;
    size_t i = 0, start = 0;
    while (i < text.size()) {
        if (text[i] != '<') {
            ++i;
            continue;
        }
        Tag tag = ReadTag(text.substr(i));
        if (tag.kind == TagKind::None || (tag.kind == TagKind::ColorClose && stack.empty())) {
            ++i;  // not markup: stays as text
            continue;
        }
        // Done before the stack changes, as the text ahead of the tag still has the old colour.
        append(text.substr(start, i - start), stack.empty() ? base : stack.back());
        if (tag.kind == TagKind::ColorOpen) stack.push_back(tag.color);
        if (tag.kind == TagKind::ColorClose) stack.pop_back();
        i += tag.length;
        start = i;
    }
    append(text.substr(start), stack.empty() ? base : stack.back());
    return runs;
}

std::string RichText::Strip(std::string_view text) {
    std::string out;
    for (auto& run : Parse(text, Color::White(), true)) out += run.text;
    return out;
}

}  // namespace engine
