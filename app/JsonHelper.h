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

    // Where an entry of the list stands in the text: bytes [begin, end) and the line it starts on.
    struct EntrySpan {
        size_t begin = 0, end = 0;
        int line = 0;
    };
    // The objects directly inside the list, found in the text without parsing it: for a text that
    // does not parse as a whole (one bad byte), so that its good entries can still be read one by
    // one. A string ends at its closing quote or at the end of its line (JSON strings hold no line
    // break), so a broken quote does not swallow the entries after it.
    static std::vector<EntrySpan> ListEntries(std::string_view json) {
        std::vector<EntrySpan> spans;
        int depth = 0, line = 1;
        bool inString = false, escaped = false, lineStart = true;
        EntrySpan open;
        for (size_t i = 0; i < json.size(); ++i) {
            const char c = json[i];
            // An entry left open when a line begins with the next one (one entry a line, as the
            // files are written) ends there: it is handed on to be read and named.
            if (lineStart && c == '{' && depth >= 2) {
                open.end = i;
                spans.push_back(open);
                depth = 1;
            }
            if (c != ' ' && c != '\t' && c != '\r') lineStart = false;
            if (c == '\n') {
                ++line;
                inString = escaped = false;
                lineStart = true;
            } else if (inString) {
                if (escaped) escaped = false;
                else if (c == '\\') escaped = true;
                else if (c == '"') inString = false;
            } else if (c == '"') {
                inString = true;
            } else if (c == '{') {
                if (++depth == 2) open = {i, i, line};
            } else if (c == '}' && depth > 0) {
                if (depth-- == 2) {
                    open.end = i + 1;
                    spans.push_back(open);
                }
            }
        }
        return spans;
    }
};
