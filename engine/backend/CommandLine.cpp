/*
 * Turns the program's arguments into one Options value, or into an error text and no options at
 * all. Names are looked up first in a fixed table of engine options, then in a list the program
 * itself fills, so a program's own options must be registered before the arguments are parsed.
 * Each engine rule checks its value and writes it into the Options being built, while values of
 * the program's options are kept as text under their names. The help text joins a fixed part with
 * lines made from the same registered list.
 */
#include "engine/backend/CommandLine.h"

#include <charconv>
#include <cmath>
#include <filesystem>
#include <functional>
#include <limits>
#include <map>
#include <algorithm>

#include "engine/io/LocalFile.h"

namespace engine {

namespace {

// The whole text has to be the number: for "12px" the conversion stops at the "p", short of the
// end, and the result is false. A leading space or plus sign and a value too large for T fail as
// well.
template <class T>
bool ParseInteger(const std::string& text, T& out) {
    if (text.empty()) return false;
    const char* end = text.data() + text.size();
    auto [p, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && p == end;
}

// from_chars also reads "inf" and "nan", hence the finite test. It ignores the locale, so the
// decimal sign is a point on every system.
bool ParseNumber(const std::string& text, double& out) {
    if (text.empty()) return false;
    const char* end = text.data() + text.size();
    auto [p, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && p == end && std::isfinite(out);
}

struct OptionRule {
    bool takesValue;
    std::function<std::string(Options&, const std::string&)> apply;  // returns an error or ""
};

// Built once, on the first call, and constant from then on. The keys carry no leading dashes.
const std::map<std::string, OptionRule>& Rules() {
    static const std::map<std::string, OptionRule> rules = [] {
        std::map<std::string, OptionRule> m;
        auto flag = [&](const char* name, bool Options::*field) {
            // The field is captured by value because the rule outlives this builder.
            m[name] = {false, [field](Options& o, const std::string&) {
                           o.*field = true;
                           return std::string();
                       }};
        };
        auto text = [&](const char* name, std::string Options::*field) {
            m[name] = {true, [name, field](Options& o, const std::string& v) {
                           if (v.empty()) return std::string("--") + name + " needs a non-empty value";
                           o.*field = v;
                           // An explicit std::string, since a lambda with several returns needs
                           // the same type from each; a bare "" beside the error above would not
                           // compile.
                           return std::string();
                       }};
        };
        // A file the run writes at its end: refused at once when it could not be replaced then,
        // rather than after a long run.
        auto output = [&](const char* name, std::string Options::*field) {
            m[name] = {true, [name, field](Options& o, const std::string& v) {
                           if (v.empty()) return std::string("--") + name + " needs a non-empty value";
                           if (std::string why = LocalFile::CheckReplaceable(v); !why.empty()) return "--" + std::string(name) + ": " + why;
                           o.*field = v;
                           return std::string();
                       }};
        };
        flag("headless", &Options::headless);
        flag("help", &Options::help);
        flag("version", &Options::version);
        output("screenshot", &Options::screenshot);
        output("dump-ui", &Options::dumpUi);
        output("stats", &Options::stats);
        m["renderer"] = {true, [](Options& o, const std::string& v) {
                             if (v == "auto") o.renderer = RendererKind::Auto;
                             else if (v == "gpu") o.renderer = RendererKind::Gpu;
                             else if (v == "software") o.renderer = RendererKind::Software;
                             else return "--renderer wants auto, gpu or software, not '" + v + "'";
                             return std::string();
                         }};
        m["data-dir"] = {true, [](Options& o, const std::string& v) {
                             if (v.empty()) return std::string("--data-dir needs a non-empty value");
                             std::error_code ec;
                             // The error_code form does not throw. A path that does not exist yet
                             // passes here; only something that exists and is not a folder is
                             // refused.
                             const auto status = std::filesystem::status(v, ec);
                             if (std::filesystem::exists(status) && !std::filesystem::is_directory(status))
                                 return "--data-dir wants a folder, and '" + v + "' is not one";
                             o.dataDir = v;
                             return std::string();
                         }};
        text("lang", &Options::lang);
        text("assets", &Options::assets);
        m["size"] = {true, [](Options& o, const std::string& v) {
                         size_t x = v.find_first_of("xX");
                         int w = 0, h = 0;
                         // For "1280x720" x is 4, giving "1280" and "720". The npos test must come
                         // first, as x + 1 would wrap to 0 without it. "1x2x3" fails because "2x3"
                         // is not a whole number.
                         if (x == std::string::npos || !ParseInteger(v.substr(0, x), w) ||
                             !ParseInteger(v.substr(x + 1), h) || w < 1 || h < 1 || w > 16384 || h > 16384)
                             return "--size wants WIDTHxHEIGHT in pixels (like 1280x720), not '" + v + "'";
                         o.width = w;
                         o.height = h;
                         return std::string();
                     }};
        m["dpi"] = {true, [](Options& o, const std::string& v) {
                        double d = 0;
                        // The limits are tested on the double, before it is narrowed to float;
                        // 10000 itself is accepted.
                        if (!ParseNumber(v, d) || d <= 0 || d > 10000)
                            return "--dpi wants a positive number, not '" + v + "'";
                        o.dpi = static_cast<float>(d);
                        return std::string();
                    }};
        m["frames"] = {true, [](Options& o, const std::string& v) {
                           int64_t n = 0;
                           // At least 1, because the run compares its count with the limit only
                           // after a frame has run.
                           if (!ParseInteger(v, n) || n < 1) return "--frames wants a whole number of at least 1, not '" + v + "'";
                           o.frames = n;
                           return std::string();
                       }};
        m["seconds"] = {true, [](Options& o, const std::string& v) {
                            double s = 0;
                            if (!ParseNumber(v, s) || s <= 0) return "--seconds wants a positive number, not '" + v + "'";
                            o.seconds = s;
                            return std::string();
                        }};
        m["seed"] = {true, [](Options& o, const std::string& v) {
                         uint32_t s = 0;
                         // The unsigned type does the range check: "-1" does not parse and
                         // 4294967296 overflows. A seed of 0 is still a given seed, distinct from
                         // none.
                         if (!ParseInteger(v, s)) return "--seed wants a whole number from 0 to 4294967295, not '" + v + "'";
                         o.seed = s;
                         return std::string();
                     }};
        return m;
    }();
    return rules;
}

std::vector<ProgramOption>& Registered() {
    static std::vector<ProgramOption> options;
    return options;
}

// The pointer leads into the vector, so it holds only until the next Register or ClearRegistered.
const ProgramOption* FindRegistered(const std::string& name) {
    for (const ProgramOption& o : Registered())
        if (o.name == name) return &o;
    return nullptr;
}

}  // namespace

void CommandLine::Register(ProgramOption option) {
    // An engine option cannot be replaced: such a name is dropped without a message, as is an
    // empty one.
    if (option.name.empty() || Rules().count(option.name)) return;
    for (ProgramOption& o : Registered())
        if (o.name == option.name) {
            // A second registration of a name takes the first one's place, which also keeps its
            // position in the help text.
            o = std::move(option);
            return;
        }
    Registered().push_back(std::move(option));
}

void CommandLine::ClearRegistered() { Registered().clear(); }

ParsedOptions CommandLine::Parse(int argc, const char* const* argv) {
    std::vector<std::string> args;
    // Starts at 1 to skip the program's name.
    for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
    return Parse(args);
}

ParsedOptions CommandLine::Parse(const std::vector<std::string>& args) {
    Options o;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // rfind with position 0 is a prefix test. A bare "--" and single-dash forms such as "-h"
        // are refused.
        if (arg.rfind("--", 0) != 0 || arg.size() == 2) return {std::nullopt, "unexpected argument '" + arg + "'"};
        std::string name = arg.substr(2), value;
        bool inlineValue = false;
        // Only the first "=" splits, so "--stats=a=b" gives the value "a=b".
        if (size_t eq = name.find('='); eq != std::string::npos) {
            value = name.substr(eq + 1);
            name = name.substr(0, eq);
            inlineValue = true;
        }
        auto it = Rules().find(name);
        if (it == Rules().end()) {
            const ProgramOption* own = FindRegistered(name);
            if (!own) return {std::nullopt, "unknown option --" + name};
            const bool takesValue = !own->valueName.empty();
            if (!takesValue && inlineValue) return {std::nullopt, "--" + name + " takes no value"};
            if (takesValue && !inlineValue) {
                if (i + 1 >= args.size()) return {std::nullopt, "--" + name + " needs a value"};
                // The next argument is taken as it stands, even if it begins with dashes, and the
                // loop then skips it.
                value = args[++i];
            }
            if (takesValue && value.empty()) return {std::nullopt, "--" + name + " needs a non-empty value"};
            // The check runs for options without a value too, and then gets an empty string.
            if (own->check)
                if (std::string error = own->check(value); !error.empty()) return {std::nullopt, error};
            // An option without a value is stored with an empty one, so the presence of its name
            // tells that it was given. A repeated option keeps its last value.
            o.program[name] = value;
            continue;
        }
        const OptionRule& rule = it->second;
        if (!rule.takesValue && inlineValue) return {std::nullopt, "--" + name + " takes no value"};
        if (rule.takesValue && !inlineValue) {
            if (i + 1 >= args.size()) return {std::nullopt, "--" + name + " needs a value"};
            value = args[++i];
        }
        // The first error ends the parse and drops what was filled so far, so "--help --bogus"
        // reports the unknown option instead of printing the help.
        if (std::string error = rule.apply(o, value); !error.empty()) return {std::nullopt, error};
    }
    return {o, ""};
}

std::string CommandLine::Usage(const std::string& program) {
    std::string own;
    for (const ProgramOption& o : Registered()) {
        std::string left = "  --" + o.name + (o.valueName.empty() ? "" : " " + o.valueName);
        // Pads to column 22, where the fixed text below starts its descriptions: "  --level N" has
        // 11 characters and gets 11 spaces. A longer left part still gets one space.
        left.resize(std::max<size_t>(left.size() + 1, 22), ' ');
        own += left + o.help + "\n";
    }
    // These lines are not derived from Rules(), so a change to an engine option has to be made
    // here as well.
    return "Usage: " + program + " [options]\n"
           "\n"
           "  --headless          no window and no sound device; frames advance a fixed 1/60 s\n"
           "                      (no faster than the wall clock while a request or a worker runs)\n"
           "  --size WxH          window (or headless screen) size in pixels (default 1280x720)\n"
           "  --dpi N             screen density the game sees (default: the display's; 160 headless)\n"
           "  --frames N          stop after N frames\n"
           "  --seconds S         stop after S seconds of the run's clock, paused time included: real\n"
           "                      time in a window, 1/60 s a frame headless\n"
           "  --screenshot FILE   write the last frame as PNG before exiting\n"
           "  --dump-ui FILE      write the object tree as JSON before exiting (and on SIGUSR1)\n"
           "  --renderer KIND     auto (default: the GPU unless it is a software rasteriser), gpu or software\n"
           "  --stats FILE        write frames drawn and unchanged, CPU time and peak memory at exit\n"
           "  --data-dir DIR      the persistent data folder (preferences, caches, analytics)\n"
           "  --lang CODE         the system language as the game sees it (en, fr, de, pt, ru, es, ...)\n"
           "  --seed N            seed of every random draw, for a repeatable run\n"
           "  --assets DIR        the resources root (default: the assets folder next to the program)\n"
           "  --help              print this and exit\n"
           "  --version           print the program's name and version and exit\n" +
           own +
           "\n"
           "Keys: F11 toggles full screen; Escape is the back key.\n";
}

}  // namespace engine
