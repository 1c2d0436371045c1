#pragma once
// The demo scene: a small tour of what the engine draws and how it reacts, shown by the program
// until the game's own scenes take over. Pictures, Latin and Cyrillic text with colour markup, a
// button that counts its clicks and rings, a picture that follows the pointer, a scrolling row
// of pictures, a looping animation and an immediate-mode label.
namespace engine {
class Scene;
}

namespace scenes {

void BuildDemoScene(engine::Scene& scene);
// Registers the demo as scene 0.
void RegisterDemoScene();

}  // namespace scenes
