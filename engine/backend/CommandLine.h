#pragma once
// CommandLine reads the program's options. Every option has a long name; a value follows as the
// next argument or after '=' ("--size 800x600", "--size=800x600"). A bad option, a missing or
// malformed value, or a stray argument is an error with a message that names it. The options of
// the run are kept for the whole process so game code can read them (--autoplay, --pack, ...).
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace engine {

struct Options {
    bool headless = false;
    int width = 1280;
    int height = 720;
    std::optional<float> dpi;  // none: the display's (160 headless)
    std::optional<int64_t> frames;
    std::optional<double> seconds;  // of game time
    std::string screenshot;
    std::string dumpUi;
    std::string dataDir;
    std::string lang;
    std::optional<uint32_t> seed;
    bool autoplay = false;
    bool logWindow = false;
    bool fps = false;
    std::string assets;
    std::string pack;
    int levels = 0;
    bool help = false;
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
    // What --help prints.
    static std::string Usage(const std::string& program = "shadowmatch");

    // The options of this run (defaults until the runner sets them).
    static const Options& options() { return _options; }
    static void SetOptions(const Options& options) { _options = options; }

private:
    static inline Options _options;
};

}  // namespace engine
