#include "engine/device/Log.h"

#include <cstdio>
#include <memory>
#include <mutex>
#include <vector>

#include <fmt/format.h>

namespace engine {

namespace {

struct Subscription {
    int id;
    Log::Handler handler;
    bool active = true;  // cleared by Unsubscribe, so a snapshot taken earlier skips it
};

struct LogState {
    // Recursive: a handler may log, subscribe or unsubscribe while its message is delivered.
    std::recursive_mutex mutex;
    std::vector<std::shared_ptr<Subscription>> subscriptions;
    int nextId = 1;
    bool stderrEnabled = true;
};

// Built on first use, and never destroyed, so code that logs during static destruction
// (a background thread winding down, a resource freed at exit) still finds it.
LogState& State() {
    static LogState* state = new LogState();
    return *state;
}

void WriteStderr(LogType type, const std::string& message, const std::string& stackTrace) {
    std::string text = fmt::format("[{}] {}\n", Log::Label(type), message);
    if (type == LogType::Exception && !stackTrace.empty()) {
        text += stackTrace;
        if (text.back() != '\n') text += '\n';
    }
    // One write per message, so lines of different messages never interleave.
    std::fwrite(text.data(), 1, text.size(), stderr);
    std::fflush(stderr);
}

}  // namespace

std::string_view Log::Label(LogType type) {
    switch (type) {
        case LogType::Error: return "error";
        case LogType::Assert: return "assert";
        case LogType::Warning: return "warning";
        case LogType::Log: return "info";
        case LogType::Exception: return "exception";
    }
    return "info";
}

void Log::Info(std::string_view message) { Write(LogType::Log, message); }
void Log::Warning(std::string_view message) { Write(LogType::Warning, message); }
void Log::Error(std::string_view message) { Write(LogType::Error, message); }
void Log::Assert(std::string_view message) { Write(LogType::Assert, message); }
void Log::Exception(std::string_view message, std::string_view stackTrace) {
    Write(LogType::Exception, message, stackTrace);
}

void Log::Write(LogType type, std::string_view message, std::string_view stackTrace) {
    LogState& s = State();
    const std::string condition(message);
    const std::string trace(stackTrace);
    std::lock_guard lock(s.mutex);
    if (s.stderrEnabled) WriteStderr(type, condition, trace);
    // A snapshot: handlers may change the list while we walk it.
    const auto snapshot = s.subscriptions;
    for (const auto& sub : snapshot) {
        if (!sub->active) continue;
        sub->handler(condition, trace, type);
    }
}

int Log::Subscribe(Handler handler) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    int id = s.nextId++;
    if (handler) s.subscriptions.push_back(std::make_shared<Subscription>(Subscription{id, std::move(handler)}));
    return id;
}

void Log::Unsubscribe(int id) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    for (auto it = s.subscriptions.begin(); it != s.subscriptions.end(); ++it) {
        if ((*it)->id == id) {
            (*it)->active = false;
            s.subscriptions.erase(it);
            return;
        }
    }
}

void Log::SetStderrEnabled(bool enabled) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    s.stderrEnabled = enabled;
}

bool Log::stderrEnabled() {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    return s.stderrEnabled;
}

}  // namespace engine
