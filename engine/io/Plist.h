#pragma once
// PropertyList reads an XML property list (libplist) whose root is a dictionary and answers its
// keys by exact name. Text from outside is read first by a reader of our own (ReadMarkup), which
// follows XML's rules for tags, attribute values, comments, CDATA sections, processing
// instructions and the document type, and refuses whatever the parser could take apart
// differently (it knows only double quotes, for one): so its count of the element nesting is
// one the parser never exceeds, and nesting deeper than kMaxDepth is refused, since the parser
// builds and frees the tree recursively and can be driven off its stack. It also refuses an
// integer that is not a plain decimal number in range, which the parser would read as 0 ("abc"),
// in another base ("0x10"), cut off ("5.0") or wrapped around. Integers read as signed. Every
// failure throws FormatException with the reason.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "engine/io/Base64.h"

namespace engine {

class PropertyList {
public:
    static constexpr int kMaxDepth = 64;

    // Throws when the text is nested too deep, is not an XML property list, or its root is not a
    // dictionary.
    static PropertyList Parse(std::string_view xml);
    // What ReadMarkup found: the deepest element nesting, empty elements included (an element
    // inside <plist> is at depth 2; counting stops once past the limit), or why the text is
    // refused.
    struct Markup {
        int depth = 0;
        std::string error;  // empty: the text may go to the parser, if not nested too deep
    };
    static Markup ReadMarkup(std::string_view xml, int limit = kMaxDepth);

    bool Has(const std::string& key) const;
    // Throw when the key holds another type (or is absent).
    int64_t GetInteger(const std::string& key) const;
    std::string GetString(const std::string& key) const;

private:
    struct Free {
        void operator()(void* node) const;
    };
    explicit PropertyList(void* root) : _root(root) {}
    void* Item(const std::string& key, const char* wanted, int type) const;
    std::unique_ptr<void, Free> _root;
};

}  // namespace engine
