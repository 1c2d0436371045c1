#pragma once
// OwnPromotion is how the ad front end reaches the maker's own promotions without depending on
// the promotion folder, which itself calls the front end: the banner strip of the scene and the
// full-screen promotion. The game's start-up connects it to the promotion code; until then (and in
// tests that build no strip) there is no strip and no promotion to show.
#include <functional>
#include <optional>

#include "engine/core/GameObject.h"
#include "sdk/MobileAds.h"

namespace Ads {

struct OwnPromotion {
    // The slot of the scene's banner strip in density-independent pixels; none without a strip.
    std::function<std::optional<sdk::AdSize>()> stripSize;
    // Shows the maker's top banner (or the strip's default picture) in the strip, if one exists.
    std::function<void()> showOurBanner;
    // Switches the strip off, if one exists.
    std::function<void()> hideOurBanner;
    // Starts a just-made full-screen promotion with the cached promotion picture and link when
    // both exist, else with its defaults.
    std::function<void(engine::GameObject& promotion)> iniOurInterstitial;
};

}  // namespace Ads
