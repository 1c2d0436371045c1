#pragma once
// LevelLimit ends the program when the given level's next button is shown (--levels N): scripted
// runs and tests play a fixed number of levels and stop.
#include "engine/core/Component.h"

class GameController;

class LevelLimit : public engine::Component {
public:
    int levels = 0;
    int levelsSeen() const { return _level; }

    // Key presses and the next button come with frames of their own: at rest it needs none.
    bool NeedsFrames() const override { return false; }

protected:
    void Update() override;

private:
    engine::Handle<GameController> _current;
    int _level = 0;
    bool _quitting = false;
};
