#include "sdk/Analytics.h"

#include <cmath>
#include <ctime>

#include <nlohmann/json.hpp>

#include "engine/device/History.h"
#include "engine/io/DataFolder.h"
#include "engine/time/Time.h"

namespace sdk {

namespace {
std::vector<std::string>& Sent() {
    static std::vector<std::string> sent;
    return sent;
}

std::string IsoUtcNow() {
    std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%SZ", &utc);
    return buf;
}
}  // namespace

void Analytics::CustomEvent(const std::string& eventName) {
    engine::AppendToHistory(Sent(), eventName);
    nlohmann::ordered_json line = {{"event", eventName}, {"time", IsoUtcNow()}};
    // The engine's real-time clock, the clock of the ad record, so a run's two files line up.
    line["t"] = std::round(engine::Time::realtimeSinceStartup() * 1000) / 1000;
    engine::DataFolder::Append(kFileName, line.dump());
}

const std::vector<std::string>& Analytics::sent() { return Sent(); }
void Analytics::ResetForTests() { Sent().clear(); }

}  // namespace sdk
