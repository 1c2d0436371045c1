#pragma once
// App runs the program, in five steps: it parses the options (answering --help and --version),
// prepares the environment (random seed, resources root, data folder, preferences, language,
// screen), opens the platform's screen or the headless one and lets the game register its scenes
// and start-up hooks and load scene 0, loops over frames until the game quits, the window closes
// or the --frames / --seconds limit is reached, and then writes its outputs (--stats,
// --screenshot, --dump-ui). It returns the exit code: 0 after a normal run, 2 for bad options, 1
// for a start-up failure (each with a message on standard error).
#include <functional>

#include "engine/backend/CommandLine.h"

namespace engine {

class App {
public:
    using RegisterGame = std::function<void(const Options&)>;
    static int Run(int argc, const char* const* argv, const RegisterGame& registerGame);
};

}  // namespace engine
