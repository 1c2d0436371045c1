#pragma once
// The scene builders of the game: scene 0 (start-up), 1 (menu) and 2 (a level).
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/core/GameObject.h"

class GlobalController;

namespace scenes {

// What the start scene adds besides the game: the diagnostics overlays, and whatever the program
// puts on the application object (its scripted player, its level limit).
struct StartOptions {
    bool logWindow = false;
    bool fps = false;
    std::function<void(engine::GameObject& app)> addToApp;
};
void SetStartOptions(StartOptions options);
const StartOptions& startOptions();

void BuildStartScene(engine::Scene& scene);
void BuildMenuScene(engine::Scene& scene);
void BuildGameScene(engine::Scene& scene);
// Registers the three scenes by build index.
void RegisterScenes();

// The six language files, as the start scene gives them to the application controller.
void SetLanguageFiles(GlobalController& controller);

// What the game cannot run without, as resource paths with their kind ("Data/Packs (text)"),
// missing under the resources root; empty when everything is there. Checked once at start.
std::vector<std::string> MissingResources();
// Why the pack list would leave the menu with nothing to offer (it cannot be read, is not a pack
// list, or names no pack); empty when it names a pack.
std::string PackListProblem();

// The sound controller every scene carries: it must start before anything that makes a sound.
engine::GameObject* SoundController(bool loopMusic);

}  // namespace scenes
