#pragma once
// What the desktop ad stand-ins share inside sdk/ and nobody else calls.
#include "engine/core/GameObject.h"
#include "sdk/TestCreative.h"

namespace sdk::internal {

// Runs the posted events that are due (AdNetwork's host does this every frame).
void DeliverDue();
// Puts a full-screen test creative into the overlay; its close button comes after a few seconds.
engine::GameObject* ShowFullScreen(FullScreenSpec spec);
void ResetMobileAds();

}  // namespace sdk::internal
