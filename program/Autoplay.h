#pragma once
// Autoplay is a scripted player for headless runs and demonstrations (--autoplay). It plays as
// a child would, through the real pointer path: in the menu it taps the chosen pack's button
// (stepping the carousel with its arrows until the button is in view); in each level it first
// drops one item on another item's stencil, then drags every item onto its own stencil, taps a
// placed item, pops some balloons and lets the next level come. A shown ad or own promotion
// is closed with its close (or skip) button once it is offered, and the game waits meanwhile.
// A run that cannot go on gives up with an error line and exit code 1: no button of the pack
// within 10 s of game time in the menu, or a level not finished within 120 s of game time.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

class Autoplay : public engine::Component {
public:
    std::string packName;  // empty: the first pack of the carousel
    int levelsPlayed() const { return _levels; }
    int adsClosed() const { return _adsClosed; }
    bool gaveUp() const { return _gaveUp; }

    static constexpr double kPackWait = 10;
    static constexpr double kLevelWait = 120;

protected:
    void Start() override;
    void Update() override;

private:
    engine::Routine Run();
    engine::Routine PickPack();
    engine::Routine PlayLevel();
    // Closes a shown ad or own promotion by tapping its close button once it is offered.
    engine::Routine CloseAds();
    engine::Routine Tap(engine::Vector3 world);
    engine::Routine Drag(engine::Vector3 from, engine::Vector3 to, int steps);
    // The button of the chosen pack (the first one without a choice) in the menu's carousel.
    class MenuButtonController* PackButton() const;
    void GiveUp(const std::string& why);
    int _levels = 0;
    int _adsClosed = 0;
    bool _gaveUp = false;
    bool _inMenu = false;
    double _menuSince = 0;
    engine::Handle<class GameController> _level;
    double _levelSince = 0;
};
