#pragma once
// PropertyList reads an XML property list (libplist) whose root is a dictionary and answers its
// keys by exact name. Text from outside is checked before the parser sees it: element nesting
// deeper than kMaxDepth is refused, since a parser that recurses can be driven off its stack.
// Integers read as signed. Every failure throws FormatException with the reason.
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
    // The deepest element nesting of the text (an element inside <plist> is at depth 2); stops
    // counting once past `limit`.
    static int NestingDepth(std::string_view xml, int limit = kMaxDepth);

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
