#pragma once
// Where the game's folders are connected. A folder that must reach one it may not name (one
// above it in the layers) does so through a slot of its own; every such slot is filled here:
//   - the gate opener: the menu's parental gate asks the scenes to build a gate where none is;
//   - the own promotion: the ad front end shows the maker's banner, strip and full-screen
//     promotion through hooks into the promotion folder (and makes the full-screen one from its
//     template, registered here by name);
//   - the interstitial slot: the application controller offers its slot to the full-screen
//     promotion first (--promo-interstitial);
//   - after the first scene load: the promotion client puts its kept object into that scene.
// The program calls it once at start-up; the game's test world calls it too, without the parts
// that a test starts itself.
namespace scenes {

struct Wiring {
    bool promotionClient = false;    // start the promotion client after the first scene load
    bool promoInterstitial = false;  // the first interstitial slot shows the full-screen promotion
};

void ConnectFolders(const Wiring& wiring = {});

}  // namespace scenes
