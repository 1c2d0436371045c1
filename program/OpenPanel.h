#pragma once
// OpenPanel opens a panel of the menu once the menu shows (--open): the settings, or the
// settings with the parental gate over them, as a link out of the game would open it. It lets a
// headless run take a screenshot of them; it does nothing else and nothing again.
#include <string>

#include "engine/core/Component.h"

class OpenPanel : public engine::Component {
public:
    std::string panel;  // "settings" or "gate"

    bool NeedsFrames() const override { return !_done; }

protected:
    void Update() override;

private:
    bool _done = false;
};
