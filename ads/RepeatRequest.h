#pragma once
// RepeatRequest calls one action once, a whole number of seconds of game time after it is armed,
// and can be armed again with the same period and action. The ad scheduler keeps one, on an object
// kept across scene loads, to retry a failed interstitial load; repetition comes from the caller,
// which arms it again after each new failure. The wait follows the time scale.
#include <functional>

#include "engine/core/Component.h"

class RepeatRequest : public engine::Component {
public:
    // Arms the timer for sec seconds with repeatFunc; a wait still running is cancelled first.
    void Repeat(int sec, std::function<void()> repeatFunc);
    // Cancels the running wait, if any. The period and action stay for Refresh.
    void Stop();
    // Arms again with the stored period and action; false, arming nothing, if never armed.
    bool Refresh();

    int sec() const { return _sec; }
    bool waiting() const { return _waiting; }

private:
    engine::Routine Wait(int sec);
    std::function<void()> _repeatFunc;
    engine::RoutineHandle _corout;
    bool _waiting = false;
    int _sec = 0;
};
