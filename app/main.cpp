// shadowmatch: the program. The runner reads the options and runs the engine; the game part
// registers the scenes (for now the demo scene as scene 0).
#include "engine/backend/App.h"
#include "scenes/DemoScene.h"

int main(int argc, char** argv) {
    return engine::App::Run(argc, argv, [](const engine::Options&) { scenes::RegisterDemoScene(); });
}
