#pragma once
// CommandLine reads the program's options. Every option has a long name; a value follows as the
// next argument or after '=' ("--size 800x600", "--size=800x600"). A bad option, a missing or
// malformed value, or a stray argument is an error with a message that names it. Besides the
// engine's own options, the program registers its own before the command line is read; their
// values are kept by name. The options of the run are kept for the whole process.
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace engine {

enum class RendererKind { Auto, Gpu, Software };

struct Options {
    bool headless = false;
    RendererKind renderer = RendererKind::Auto;
    std::string stats;  // where to write the run's figures at exit
    int width = 1280;
    int height = 720;
    std::optional<float> dpi;  // none: the display's (160 headless)
    std::optional<int64_t> frames;
    // Of the run's clock, unscaled (a paused game counts): real time in a window or the browser,
    // the manual clock headless (1/60 s a frame).
    std::optional<double> seconds;
    std::string screenshot;
    std::string dumpUi;
    std::string dataDir;
    std::string lang;
    std::optional<uint32_t> seed;
    std::string assets;
    bool help = false;
    bool version = false;
    // The program's own options that were given: name (without "--") to value ("" for a flag).
    std::map<std::string, std::string> program;

    bool Has(const std::string& name) const { return program.count(name) != 0; }
    // The value given, or "" when the option was not given.
    std::string Value(const std::string& name) const {
        auto it = program.find(name);
        return it == program.end() ? std::string() : it->second;
    }
};

// An option the program adds to the engine's: its name without "--", the name of its value in
// --help (empty: a flag, which takes no value), the line --help prints for it, and a check of
// the value (returns the error to show, or ""; empty: any non-empty value is taken).
struct ProgramOption {
    std::string name;
    std::string valueName;
    std::string help;
    std::function<std::string(const std::string& value)> check;
};

struct ParsedOptions {
    std::optional<Options> options;  // none: error says why
    std::string error;
};

class CommandLine {
public:
    // The arguments after the program name.
    static ParsedOptions Parse(const std::vector<std::string>& args);
    static ParsedOptions Parse(int argc, const char* const* argv);
    // Adds one of the program's options (or replaces the one of that name). The engine's own
    // names cannot be taken.
    static void Register(ProgramOption option);
    static void ClearRegistered();

    // What --help prints: the engine's options, then the program's.
    static std::string Usage(const std::string& program);

    // The options of this run (defaults until the runner sets them).
    static const Options& options() { return _options; }
    static void SetOptions(const Options& options) { _options = options; }

private:
    static inline Options _options;
};

}  // namespace engine
