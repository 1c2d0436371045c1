#pragma once
// The templates (prefabs) of the game: the sparkle left by a filled stencil, the balloon and
// its burst, a pack button of the menu carousel and the message dialog; and the parental gate,
// which the menu and the level both build.
#include "engine/core/Prefab.h"

class CalculatorController;
namespace engine {
class Text;
}

namespace scenes {

engine::PrefabRef StarsPrefab();
engine::PrefabRef BalloonBlowPicesPrefab();
engine::PrefabRef BalloonPrefab();
engine::PrefabRef MenuButtonPrefab();
engine::PrefabRef MessageWindowPrefab();

// The parental gate as a root object of the active scene, drawn over the rest of it: a veil, the
// panel with the title, the task, the answer box, ten digit keys, the delete and confirm keys
// and a close button. Hidden until opened. The title is given back so the caller can localise it.
struct ParentalGate {
    CalculatorController* gate = nullptr;
    engine::Text* title = nullptr;
};
ParentalGate BuildParentalGate();
// Lets CalculatorController build a gate on demand in a scene that has none.
void RegisterParentalGateFactory();

}  // namespace scenes
