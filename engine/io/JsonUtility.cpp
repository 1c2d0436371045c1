#include "engine/io/JsonUtility.h"

#include <fmt/format.h>

#include "engine/device/Log.h"

namespace engine {

std::optional<nlohmann::json> JsonUtility::Parse(std::string_view text, std::string_view source) {
    const std::string in = source.empty() ? std::string() : fmt::format(" in {}", source);
    nlohmann::json document;
    try {
        document = nlohmann::json::parse(text.begin(), text.end());
    } catch (const nlohmann::json::exception& e) {
        // A syntax error, or a number too large for a double ("1e400"). nlohmann's message
        // carries the place: "parse error at line 3, column 7: ..."
        Log::Error(fmt::format("JsonUtility: cannot read the JSON text{}: {}", in, e.what()));
        return std::nullopt;
    }
    if (!document.is_object()) {
        Log::Error(fmt::format("JsonUtility: the JSON text{} holds a value of type {} at its top level, not an object", in,
                               document.type_name()));
        return std::nullopt;
    }
    return document;
}

}  // namespace engine
