#pragma once
// Analytics is the desktop stand-in for the phone's analytics service: each custom event is
// appended at once as one JSON line {"event": "...", "time": "<ISO 8601 UTC>", "t": <seconds>} to
// analytics.jsonl in the data folder, t being the engine's real-time clock (as in ads.jsonl).
// Events carry no parameters; nothing else is recorded.
#include <string>
#include <vector>

namespace sdk {

class Analytics {
public:
    static constexpr const char* kFileName = "analytics.jsonl";
    static void CustomEvent(const std::string& eventName);
    // The events sent in this process, in order (for tests and scripted runs): the latest
    // engine::kHistoryKept at least, so a long run does not grow it without end.
    static const std::vector<std::string>& sent();
    static void ResetForTests();
};

}  // namespace sdk
