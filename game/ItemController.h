#pragma once
// ItemController is one picture item of a level. The child presses it, drags it and lets go:
// released strictly nearer than insertDistance to its own stencil it snaps there, the stencil
// sparkles and goes, and the item turns playful (fun mode: no more dragging, a tap plays a
// random little motion with a sound); released anywhere else it glides back (returnTime) to
// where it was picked up, so a child sees where it went, and a stencil near the drop shakes; it
// can be caught again on its way. Every touch restarts the help hand's countdown. The picture's
// name is said when it snaps home and at every tap that plays a motion.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/io/Sprite.h"
#include "engine/time/Routine.h"

class ItemController : public engine::Component {
public:
    float dragScale = 1;
    float offset = 0.6f;
    float insertDistance = 100;
    engine::Handle<engine::Transform> stencilTransform;
    engine::Handle<engine::GameObject> itemImageObject;
    int animationsNumber = 5;
    // Seconds a missed item takes to glide back to its place (game time).
    float returnTime = 0.15f;
    // Raised by the fun motions' animation data while they play.
    bool inMotion = false;

    void SetItemImage(const std::shared_ptr<engine::Sprite>& picture);
    // Fits the resting picture into the level's itemsWidth x itemsHeight box, its proportions kept.
    void FitToBox();
    // The level was laid out again (the screen turned) and the item's place in the tray is now
    // `home`: a resting item stands there at once, fitted to the box of the new layout; one held
    // or on its way back ends as a miss, at home. A placed item is not touched.
    void Rehome(engine::Vector3 home);
    bool IsDraging() const { return _isDraging; }
    bool InFunMode() const { return _funMode; }
    bool returning() const { return _returning; }
    void PlayRandomAnimation();
    void ChangePosition(const engine::PointerEventData& eventData);
    // The file name of the item's picture without folder and extension ("cow"), empty without one.
    std::string pictureName() const;

protected:
    void OnPointerDown(engine::PointerEventData& eventData) override;
    void OnDrag(engine::PointerEventData& eventData) override;
    void OnPointerUp(engine::PointerEventData& eventData) override;

private:
    void RestartHelpCountdown();
    void SayName() const;
    engine::Routine GlideBack(engine::Vector3 from);
    void StopGlideBack();
    engine::RoutineHandle _glideBack;
    bool _returning = false;
    engine::Vector3 _originalPosition;
    engine::Vector2 _originalScale{1, 1};
    bool _isDraging = false;
    int _dragPointer = 0;  // the finger (or mouse) holding the item while _isDraging
    bool _funMode = false;
};
