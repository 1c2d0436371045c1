// shadowmatch: the program. It names itself and registers its options, the runner reads the
// command line and runs the engine; the game registers its scenes and its class-wide start-up,
// then scene 0 (start-up) loads.
#include "engine/backend/App.h"
#include "program/GameSetup.h"

int main(int argc, char** argv) {
    GameSetup::Describe();
    return engine::App::Run(argc, argv, [](const engine::Options& options) {
        GameSetup::Register(GameSetup::Read(options));
    });
}
