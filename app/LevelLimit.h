#pragma once
// LevelLimit ends the program when the given level's next button is shown (--levels N): scripted
// runs and tests play a fixed number of levels and stop.
#include "engine/core/Component.h"

class GameController;

class LevelLimit : public engine::Component {
public:
    int levels = 0;
    int levelsSeen() const { return _level; }

protected:
    void Update() override;

private:
    engine::Handle<GameController> _current;
    int _level = 0;
    bool _quitting = false;
};
