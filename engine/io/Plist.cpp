#include "engine/io/Plist.h"

#include <plist/plist.h>

#include <cstring>
#include <limits>

namespace engine {

void PropertyList::Free::operator()(void* node) const { plist_free(static_cast<plist_t>(node)); }

int PropertyList::NestingDepth(std::string_view xml, int limit) {
    int depth = 0, deepest = 0;
    size_t i = 0;
    while ((i = xml.find('<', i)) != std::string_view::npos) {
        std::string_view rest = xml.substr(i);
        if (rest.starts_with("<!--")) {
            size_t end = xml.find("-->", i + 4);
            if (end == std::string_view::npos) break;
            i = end + 3;
            continue;
        }
        if (rest.starts_with("<![CDATA[")) {
            size_t end = xml.find("]]>", i + 9);
            if (end == std::string_view::npos) break;
            i = end + 3;
            continue;
        }
        size_t close = xml.find('>', i);
        if (close == std::string_view::npos) break;
        std::string_view tag = xml.substr(i, close - i + 1);
        if (tag.starts_with("<?") || tag.starts_with("<!")) {
            // declaration or document type: no element
        } else if (tag.starts_with("</")) {
            if (depth > 0) --depth;
        } else if (!tag.ends_with("/>")) {
            if (++depth > deepest) deepest = depth;
            if (deepest > limit) return deepest;
        }
        i = close + 1;
    }
    return deepest;
}

PropertyList PropertyList::Parse(std::string_view xml) {
    if (xml.size() > std::numeric_limits<uint32_t>::max()) throw FormatException("plist: the text is too long");
    if (NestingDepth(xml) > kMaxDepth)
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
