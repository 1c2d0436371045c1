// Fuzz target: JSON text mapped onto records of every member kind the mapper knows (numbers,
// text, flags, lists, nested records), and the parser alone.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/device/Log.h"
#include "engine/io/JsonUtility.h"

namespace fuzzjson {

struct Inner {
    int count = 0;
    float scale = 1;
    double ratio = 0;
    bool enabled = false;
    std::string name;
};
SM_JSON_RECORD(Inner, count, scale, ratio, enabled, name)

struct Outer {
    std::string title;
    long long big = 0;
    unsigned small = 0;
    Inner inner;
    std::vector<Inner> items;
    std::vector<std::vector<int>> grid;
    std::vector<std::string> words;
};
SM_JSON_RECORD(Outer, title, big, small, inner, items, grid, words)

}  // namespace fuzzjson

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::Log::SetStderrEnabled(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto parsed = engine::JsonUtility::Parse(text, "fuzz");
    const auto outer = engine::JsonUtility::FromJson<fuzzjson::Outer>(text, "fuzz");
    if (parsed.has_value() != outer.has_value()) __builtin_trap();
    (void)engine::JsonUtility::FromJson<fuzzjson::Inner>(text);
    return 0;
}
