// shadowmatch: the program. It names itself and registers its options, the runner reads the
// command line and runs the engine; the game registers its scenes and its class-wide start-up,
// then scene 0 (start-up) loads.
#include <csignal>

#include "engine/backend/App.h"
#include "program/GameSetup.h"

int main(int argc, char** argv) {
    // Under a file-size limit (RLIMIT_FSIZE) a write past it would end the process by SIGXFSZ,
    // without a word and with a partial file left; ignored, the write fails with EFBIG and is
    // handled as any failed write.
    std::signal(SIGXFSZ, SIG_IGN);
    GameSetup::Describe();
    return engine::App::Run(argc, argv, [](const engine::Options& options) {
        GameSetup::Register(GameSetup::Read(options));
    });
}
