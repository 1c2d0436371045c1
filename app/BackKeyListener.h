#pragma once
// BackKeyListener reports the phone's back key (Escape on the desktop) to the scene that
// carries it: the menu opens its exit dialog, a level goes home. A key pressed while a
// full-screen ad or promotion covers the game is not reported.
#include "engine/core/Component.h"
#include "engine/core/Event.h"

class BackKeyListener : public engine::Component {
public:
    engine::Event<> onBack;

    // Key presses and the next button come with frames of their own: at rest it needs none.
    bool NeedsFrames() const override { return false; }

protected:
    void Update() override;
};
