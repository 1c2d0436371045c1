#include "app/BackKeyListener.h"

#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "sdk/AdNetwork.h"

namespace {
// A full-screen ad or the game's own full-screen promotion lies over the game. On a phone the
// back key then belongs to what covers it, so the scene underneath does not act on it (the menu
// would open its exit dialog out of sight, a level would go home under the picture).
bool Covered() {
    return sdk::AdNetwork::fullScreenShown() || engine::GameObject::FindWithTag("InterstitialBanner") != nullptr;
}
}  // namespace

void BackKeyListener::Update() {
    if (engine::Input::BackPressed() && !Covered()) onBack.Invoke();
}
