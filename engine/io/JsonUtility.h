#pragma once
// JsonUtility maps JSON text onto a record declared with SM_JSON_RECORD (see Json.h). Text that
// does not parse, or whose top level is not an object, gives one error line in the log saying
// what and where, and no record. Stateless.
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/io/Json.h"

namespace engine {

class JsonUtility {
public:
    // source names the text in the error line (a resource path); may be empty.
    template <class T>
    static std::optional<T> FromJson(std::string_view text, std::string_view source = {}) {
        auto document = Parse(text, source);
        if (!document) return std::nullopt;
        T record{};
        json_detail::ReadValue(*document, record);
        return record;
    }

    // The parsed top-level object, or nullopt after one error line in the log.
    static std::optional<nlohmann::json> Parse(std::string_view text, std::string_view source = {});
};

}  // namespace engine
