// shadowmatch: the program. The runner reads the options and runs the engine; the game
// registers its scenes and its class-wide start-up, then scene 0 (start-up) loads.
#include "app/GameSetup.h"
#include "engine/backend/App.h"

int main(int argc, char** argv) {
    return engine::App::Run(argc, argv, [](const engine::Options& options) {
        GameOptions game;
        game.autoplay = options.autoplay;
        game.pack = options.pack;
        game.levels = options.levels;
        game.logWindow = options.logWindow;
        game.fps = options.fps;
        GameSetup::Register(game);
    });
}
