#pragma once
// Button reports a click: a press and a release on the button by the same pointer (a pointer
// that dragged a scroll view in between does not click). It shrinks a little while pressed.
#include "engine/core/Event.h"
#include "engine/core/Component.h"

namespace engine {

class Button : public Component {
public:
    Event<> onClick;
    bool interactable = true;
    float pressedScale = 0.94f;

protected:
    void OnPointerDown(PointerEventData& e) override;
    void OnPointerUp(PointerEventData& e) override;
    void OnDisable() override;

private:
    void Restore();
    bool _pressed = false;
    int _pointerId = 0;
    float _appliedScale = 1;  // the press shrink, taken back by division so animated scales compose
};

}  // namespace engine
