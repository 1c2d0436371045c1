#pragma once
// JsonHelper reads a JSON list that is wrapped in an object under "list" ({"list": [...]}),
// the form of the language files and of the pack list.
#include <string_view>
#include <vector>

#include "engine/io/Json.h"

class JsonHelper {
public:
    template <class T>
    struct Wrapper {
        std::vector<T> list;
        SM_JSON_MEMBERS(Wrapper, list)
    };

    // The records in file order. Text that does not parse gives an error in the log and no records.
    template <class T>
    static std::vector<T> getJsonList(std::string_view json, std::string_view source = {}) {
        auto wrapper = engine::JsonUtility::FromJson<Wrapper<T>>(json, source);
        if (!wrapper) return {};
        return std::move(wrapper->list);
    }
};
