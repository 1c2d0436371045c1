#include "engine/io/Plist.h"

#include <plist/plist.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstring>
#include <limits>

namespace engine {

void PropertyList::Free::operator()(void* node) const { plist_free(static_cast<plist_t>(node)); }

namespace {

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
bool IsNameStart(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_' || c == ':'; }
bool IsNameChar(char c) {
    return IsNameStart(c) || std::isdigit(static_cast<unsigned char>(c)) || c == '-' || c == '.';
}

// The value as received, for a message: cut when long.
std::string Shown(std::string_view text) {
    constexpr size_t kShown = 40;
    std::string shown = "\"";
    shown.append(text.data(), std::min(text.size(), kShown));
    shown += text.size() > kShown ? "...\"" : "\"";
    return shown;
}

// An integer's text as the parser reads it (white space around it is skipped): a plain decimal
// number that fits 64 bits, signed.
bool IsPlainInteger(std::string_view text) {
    while (!text.empty() && IsSpace(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsSpace(text.back())) text.remove_suffix(1);
    std::string_view digits = text.starts_with('-') ? text.substr(1) : text;
    if (digits.empty() || digits.find_first_not_of("0123456789") != std::string_view::npos) return false;
    int64_t value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && end == text.data() + text.size();
}

}  // namespace

PropertyList::Markup PropertyList::ReadMarkup(std::string_view xml, int limit) {
    constexpr auto npos = std::string_view::npos;
    Markup result;
    auto refuse = [&](std::string why) {
        result.error = std::move(why);
        return result;
    };
    int depth = 0;
    int integerDepth = 0;  // inside <integer> at this depth, when not 0
    std::string integerText;
    size_t i = 0;
    while (i < xml.size()) {
        const size_t lt = xml.find('<', i);
        if (integerDepth) integerText.append(xml.substr(i, lt == npos ? npos : lt - i));
        if (lt == npos) break;
        i = lt;
        const std::string_view rest = xml.substr(i);
        if (rest.starts_with("<!--")) {
            const size_t end = xml.find("-->", i + 4);
            if (end == npos) return refuse("a comment that does not end");
            i = end + 3;
            continue;
        }
        if (rest.starts_with("<![CDATA[")) {
            const size_t end = xml.find("]]>", i + 9);
            if (end == npos) return refuse("a CDATA section that does not end");
            if (integerDepth) integerText.append(xml.substr(i + 9, end - i - 9));
            i = end + 3;
            continue;
        }
        if (rest.starts_with("<!DOCTYPE")) {
            // Only the plain form: names and double-quoted literals. An internal subset or a
            // single-quoted literal is where XML and the parser would end it differently.
            size_t j = i + 9;
            for (; j < xml.size() && xml[j] != '>'; ++j) {
                if (xml[j] == '"') {
                    j = xml.find('"', j + 1);
                    if (j == npos) return refuse("a document type that does not end");
                } else if (xml[j] == '[' || xml[j] == '\'' || xml[j] == '<') {
                    return refuse("a document type with an internal subset or a single-quoted literal");
                }
            }
            if (j >= xml.size()) return refuse("a document type that does not end");
            i = j + 1;
            continue;
        }
        if (rest.starts_with("<!")) return refuse("markup a property list never holds: " + Shown(rest.substr(0, 12)));
        if (rest.starts_with("<?")) {
            // XML ends it at the first "?>"; the parser skips double-quoted text on the way (and
            // looks from the '?' on, so "<?>" is whole to it). Both must agree.
            const size_t xmlEnd = xml.find("?>", i + 1);
            size_t parserEnd = i + 1;
            while (parserEnd < xml.size() && !xml.substr(parserEnd).starts_with("?>")) {
                if (xml[parserEnd] == '"') {
                    parserEnd = xml.find('"', parserEnd + 1);
                    if (parserEnd == npos) break;
                }
                ++parserEnd;
            }
            if (xmlEnd == npos || xmlEnd != parserEnd)
                return refuse("a processing instruction that does not end, or holds \"?>\" in quotes");
            i = xmlEnd + 2;
            continue;
        }

        const bool closing = rest.starts_with("</");
        size_t j = i + (closing ? 2 : 1);
        const size_t nameStart = j;
        if (j >= xml.size() || !IsNameStart(xml[j])) return refuse("a '<' that begins no tag: " + Shown(rest.substr(0, 12)));
        while (j < xml.size() && IsNameChar(xml[j])) ++j;
        const std::string_view name = xml.substr(nameStart, j - nameStart);
        if (closing) {
            while (j < xml.size() && IsSpace(xml[j])) ++j;
            if (j >= xml.size() || xml[j] != '>') return refuse("a closing tag </" + std::string(name) + " that is not whole");
            if (depth == 0) return refuse("a closing tag </" + std::string(name) + "> without its opening tag");
            if (integerDepth == depth) {
                if (!IsPlainInteger(integerText))
                    return refuse("the integer " + Shown(integerText) + " is not a decimal number of 64 bits");
                integerDepth = 0;
            }
            --depth;
            i = j + 1;
            continue;
        }
        // Attributes: name="value" or name='value', each after white space. A value holds no
        // quote of either kind and no '<' or '>', so that every reader ends the tag at the same
        // '>' and sees the same "/>".
        bool attributes = false, empty = false;
        for (;;) {
            const size_t before = j;
            while (j < xml.size() && IsSpace(xml[j])) ++j;
            if (j >= xml.size()) return refuse("a tag <" + std::string(name) + " that does not end");
            if (xml[j] == '>') break;
            if (xml.substr(j).starts_with("/>")) {
                empty = true;
                ++j;
                break;
            }
            if (j == before || !IsNameStart(xml[j])) return refuse("a tag <" + std::string(name) + " that is not well formed");
            while (j < xml.size() && IsNameChar(xml[j])) ++j;
            while (j < xml.size() && IsSpace(xml[j])) ++j;
            if (j >= xml.size() || xml[j] != '=') return refuse("an attribute without a value in <" + std::string(name) + ">");
            ++j;
            while (j < xml.size() && IsSpace(xml[j])) ++j;
            if (j >= xml.size() || (xml[j] != '"' && xml[j] != '\'')) return refuse("an attribute value without quotes in <" + std::string(name) + ">");
            const char quote = xml[j];
            const size_t end = xml.find(quote, j + 1);
            if (end == npos) return refuse("an attribute value that does not end in <" + std::string(name) + ">");
            if (xml.substr(j + 1, end - j - 1).find_first_of("<>\"'") != npos)
                return refuse("an attribute value holding a quote, '<' or '>' in <" + std::string(name) + ">");
            j = end + 1;
            attributes = true;
        }
        // The format puts an attribute on <plist> only (its version).
        if (attributes && name != "plist") return refuse("attributes on <" + std::string(name) + ">, which a property list never has");
        i = j + 1;
        if (integerDepth) return refuse("an element inside <integer>");
        if (name == "integer") {
            if (empty) return refuse("the integer \"\" is not a decimal number of 64 bits");
            integerText.clear();
        }
        // An empty element is a node one level down as well.
        result.depth = std::max(result.depth, depth + 1);
        if (result.depth > limit) return result;
        if (empty) continue;
        ++depth;
        if (name == "integer") integerDepth = depth;
    }
    return result;
}

PropertyList PropertyList::Parse(std::string_view xml) {
    if (xml.size() > std::numeric_limits<uint32_t>::max()) throw FormatException("plist: the text is too long");
    const Markup markup = ReadMarkup(xml);
    if (!markup.error.empty()) throw FormatException("plist: " + markup.error);
    if (markup.depth > kMaxDepth)
        throw FormatException("plist: elements nested deeper than " + std::to_string(kMaxDepth));
    plist_t root = nullptr;
    plist_from_xml(xml.data(), static_cast<uint32_t>(xml.size()), &root);
    if (!root) throw FormatException("plist: the text is not an XML property list");
    PropertyList list(root);
    if (plist_get_node_type(root) != PLIST_DICT) throw FormatException("plist: the root is not a dictionary");
    return list;
}

bool PropertyList::Has(const std::string& key) const {
    return plist_dict_get_item(static_cast<plist_t>(_root.get()), key.c_str()) != nullptr;
}

void* PropertyList::Item(const std::string& key, const char* wanted, int type) const {
    plist_t item = plist_dict_get_item(static_cast<plist_t>(_root.get()), key.c_str());
    if (!item) throw FormatException("plist: no key \"" + key + "\"");
    if (plist_get_node_type(item) != static_cast<plist_type>(type))
        throw FormatException("plist: \"" + key + "\" is not " + wanted);
    return item;
}

int64_t PropertyList::GetInteger(const std::string& key) const {
    uint64_t value = 0;
    plist_get_uint_val(static_cast<plist_t>(Item(key, "an integer", PLIST_UINT)), &value);
    return static_cast<int64_t>(value);  // the parser keeps a negative number's bits
}

std::string PropertyList::GetString(const std::string& key) const {
    // Read in place: the library's copying read asserts (ends the program) on a string that
    // held a NUL byte, whose text the library keeps only up to that byte.
    uint64_t length = 0;
    const char* value = plist_get_string_ptr(static_cast<plist_t>(Item(key, "a string", PLIST_STRING)), &length);
    return value ? std::string(value, ::strnlen(value, static_cast<size_t>(length))) : std::string();
}

}  // namespace engine
