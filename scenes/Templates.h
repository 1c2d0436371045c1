#pragma once
// The templates (prefabs) of the game: the sparkle left by a filled stencil, the balloon and
// its burst, a pack button of the menu carousel and the message dialog; and the parental gate,
// which the menu and the level both build.
#include "ads/OwnPromotion.h"
#include "engine/core/Prefab.h"
#include "scenes/SceneKit.h"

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
// The maker's full-screen promotion (root tagged "InterstitialBanner"): a veil over everything,
// the picture (a tap opens its link), and the close button, hidden until its time.
engine::PrefabRef InterstitialBannerPrefab();
// The banner strip of a scene: the slot (tagged "banner") at a place of the canvas's top edge
// where a banner covers nothing a child needs, with the default pictures and link of our own.
GameObject* BannerStrip(GameObject* canvas, Vector2 position, Vector2 size, bool dependOnWidth);
// What the ad front end asks of the promotions (connected in ConnectFolders): the scene's strip,
// the maker's top banner, the full-screen promotion.
Ads::OwnPromotion OwnPromotionHooks();
// The promotion links of our own, shown until the promotion server names others.
inline constexpr const char* kOwnGamesLink = "https://www.shadowmatch.example/more-games";

// The parental gate as a root object of the active scene, drawn over the rest of it: a veil, the
// panel with the title, the task, the answer box, ten digit keys, the delete and confirm keys
// and a close button. Hidden until opened. The title is given back so the caller can localise it.
struct ParentalGate {
    CalculatorController* gate = nullptr;
    engine::Text* title = nullptr;
};
ParentalGate BuildParentalGate();
// A gate built on demand in a scene that has none, localised, and made the live one (the gate
// opener CalculatorController calls; connected in ConnectFolders).
CalculatorController* MakeParentalGate();

}  // namespace scenes
