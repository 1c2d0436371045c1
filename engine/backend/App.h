#pragma once
// App is the program's runner: it reads the options, sets the engine up (SDL hints, random seed,
// resources root, data folder, preferences, language, screen), opens the window or the headless
// screen, lets the game register its scenes and start-up hooks, loads scene 0 and runs frames
// until the game quits, the window closes or the --frames / --seconds limit is reached. Then it
// writes the --screenshot and --dump-ui files and returns the exit code: 0 after a normal run,
// 2 for bad options, 1 for a start-up failure (each with a message on standard error).
#include <functional>

#include "engine/backend/CommandLine.h"

namespace engine {

class App {
public:
    using RegisterGame = std::function<void(const Options&)>;
    static int Run(int argc, const char* const* argv, const RegisterGame& registerGame);
};

}  // namespace engine
