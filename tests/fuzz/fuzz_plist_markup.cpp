// Fuzz target: the reader that checks a property list's markup before the parser sees it, against
// the parser's own view. Whenever the reader lets a text through, the tree the parser builds from
// it (whole, or the part it frees again when it gives up half-way) must be no deeper than the
// nesting the reader counted, or the limit on nesting would not hold.
//
// The parser frees a half-built tree itself, through plist_free; this target stands in for
// plist_free (the library calls it through the dynamic linker) to measure each tree first.
#include <dlfcn.h>
#include <plist/plist.h>

#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "engine/io/Plist.h"

namespace {

int g_deepest = 0;

int Depth(plist_t node) {
    int below = 0;
    if (plist_get_node_type(node) == PLIST_ARRAY) {
        for (uint32_t i = 0, n = plist_array_get_size(node); i < n; ++i) {
            const int d = Depth(plist_array_get_item(node, i));
            if (d > below) below = d;
        }
    } else if (plist_get_node_type(node) == PLIST_DICT) {
        plist_dict_iter it = nullptr;
        plist_dict_new_iter(node, &it);
        for (;;) {
            char* key = nullptr;
            plist_t value = nullptr;
            plist_dict_next_item(node, it, &key, &value);
            std::free(key);
            if (!value) break;
            const int d = Depth(value);
            if (d > below) below = d;
        }
        std::free(it);
    }
    return below + 1;
}

}  // namespace

extern "C" void plist_free(plist_t node) {
    using Free = void (*)(plist_t);
    static Free real = reinterpret_cast<Free>(dlsym(RTLD_NEXT, "plist_free"));
    if (!real) __builtin_trap();
    if (node) {
        const int d = Depth(node);
        if (d > g_deepest) g_deepest = d;
    }
    real(node);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view xml(reinterpret_cast<const char*>(data), size);
    const engine::PropertyList::Markup markup = engine::PropertyList::ReadMarkup(xml, INT_MAX);
    if (!markup.error.empty() || size == 0) return 0;  // refused: the parser never sees it
    g_deepest = 0;
    plist_t root = nullptr;
    plist_from_xml(xml.data(), static_cast<uint32_t>(size), &root);
    if (root) plist_free(root);
    if (g_deepest > markup.depth) {
        std::fprintf(stderr, "the parser built a tree %d deep where the reader counted %d\n", g_deepest, markup.depth);
        __builtin_trap();
    }
    return 0;
}
