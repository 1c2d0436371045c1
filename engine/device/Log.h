#pragma once
// Log is the engine log: the engine and the game write their information, warning and error
// lines here, and every subscriber (the on-screen log window, the test world) hears each message
// with its kind.
// It lives for the whole process; the standard-error sink is built in and can be switched off.
#include <functional>
#include <string>
#include <string_view>

namespace engine {

enum class LogType { Error, Assert, Warning, Log, Exception };

class Log {
public:
    using Handler = std::function<void(const std::string& condition, const std::string& stackTrace, LogType type)>;

    static void Info(std::string_view message);
    static void Warning(std::string_view message);
    static void Error(std::string_view message);
    static void Assert(std::string_view message);
    static void Exception(std::string_view message, std::string_view stackTrace);
    // Any kind, for callers that forward a kind they were given.
    static void Write(LogType type, std::string_view message, std::string_view stackTrace = {});

    // Subscribers hear every message in subscription order. Subscribing or unsubscribing from
    // inside a handler is safe: a handler added during a delivery hears the next message, one
    // removed during a delivery hears nothing more, not even the rest of the current one.
    static int Subscribe(Handler handler);
    static void Unsubscribe(int id);

    static void SetStderrEnabled(bool enabled);
    static bool stderrEnabled();

    // The label of a kind as the standard-error sink writes it: "info", "error", ...
    static std::string_view Label(LogType type);
};

}  // namespace engine
