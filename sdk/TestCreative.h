#pragma once
// TestCreative is a full-screen creative of the desktop ad stand-ins on screen: a card marked as a
// test ad that offers its close (or skip) button after a few seconds of real time and, for a
// video, ends by itself after its length. Built by AdNetwork::ShowFullScreen; destroyed when
// closed. It reads the real-time clock, so it runs while the game's time scale is 0.
#include <functional>
#include <string>

#include "engine/core/Component.h"

namespace sdk {

class TestCreative : public engine::Component {
public:
    double closeAt = 0;   // real time at which the close button is offered
    double finishAt = 0;  // real time at which it ends by itself; 0: never
    engine::Handle<engine::GameObject> closeButton;
    engine::Handle<engine::GameObject> progress;  // a video's progress bar
    std::function<void()> onFinish;
    double shownAt = 0;

    bool closeOffered() const { return closeButton && closeButton->activeSelf(); }
    bool NeedsFrames() const override { return !closeOffered() || finishAt > 0; }
    // Over everything the game draws, its GUI strips too, as a phone's ad is.
    bool DrawsOverGUI() const override { return true; }

protected:
    void Update() override;
};

struct FullScreenSpec {
    std::string title;     // "Test ad", "Test video ad"
    std::string subtitle;  // what it stands for
    bool video = false;
    std::function<void()> onClose;   // the close or skip button
    std::function<void()> onFinish;  // a video that ran to its end
};

}  // namespace sdk
