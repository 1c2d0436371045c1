#pragma once
// Records what reaches the engine log while it lives, with the standard-error sink off, so a
// test can say exactly which errors an operation logged.
#include <algorithm>
#include <string>
#include <vector>

#include "engine/device/Log.h"

namespace engine::testing {

class LogRecorder {
public:
    struct Entry {
        std::string text;
        std::string stackTrace;
        LogType type;
    };

    LogRecorder() : _wasStderr(Log::stderrEnabled()) {
        Log::SetStderrEnabled(false);
        _id = Log::Subscribe([this](const std::string& text, const std::string& trace, LogType type) {
            entries.push_back({text, trace, type});
        });
    }
    ~LogRecorder() {
        Log::Unsubscribe(_id);
        Log::SetStderrEnabled(_wasStderr);
    }
    LogRecorder(const LogRecorder&) = delete;
    LogRecorder& operator=(const LogRecorder&) = delete;

    int Count(LogType type) const {
        return static_cast<int>(std::count_if(entries.begin(), entries.end(), [&](const Entry& e) { return e.type == type; }));
    }
    int errors() const { return Count(LogType::Error); }
    std::string lastText() const { return entries.empty() ? std::string() : entries.back().text; }
    void Reset() { entries.clear(); }

    std::vector<Entry> entries;

private:
    int _id = 0;
    bool _wasStderr;
};

}  // namespace engine::testing
