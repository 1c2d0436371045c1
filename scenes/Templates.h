#pragma once
// The templates (prefabs) of the game: the sparkle left by a filled stencil, the balloon and
// its burst, a pack button of the menu carousel and the message dialog.
#include "engine/core/Prefab.h"

namespace scenes {

engine::PrefabRef StarsPrefab();
engine::PrefabRef BalloonBlowPicesPrefab();
engine::PrefabRef BalloonPrefab();
engine::PrefabRef MenuButtonPrefab();
engine::PrefabRef MessageWindowPrefab();

}  // namespace scenes
