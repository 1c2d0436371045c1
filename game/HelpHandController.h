#pragma once
// HelpHandController drives the tutorial hand of a level. After an idle countdown it shows the
// hand on an item that is not yet placed and glides it to that item's stencil, again and again,
// until the child touches an item. The first time in a run that an item is placed, it shows the
// hand pressing on that item for a few seconds, to show that placed items can be tapped.
// The hand is shown by enabling its image and hidden by disabling it; one per level (`current`).
#include "engine/anim/Animator.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"

class ItemController;

class HelpHandController : public engine::Component {
public:
    static inline engine::Handle<HelpHandController> current;

    float dragAndDropHelpTimeOut = 5;
    float hendMovingSpeed = 1;
    float hendAccuracy = 0.01f;
    float delayOnStencil = 0.2f;

    void StartDragAndDropHelpCountdown();
    void DeactivateDragAndDropHelpHend();
    void PressItemHelpHend(engine::Vector3 itemInStencilPosition);
    void DeactivatePressHelpHend();

    engine::Routine DragAndDropHelpCountdownCoroutine();
    void ActivateDragAndDropHelpHend();
    engine::Routine DragAndDropHelpHendCoroutine(engine::Handle<engine::GameObject> item, engine::Vector3 stencilPosition);
    engine::Routine PressItemHelpHendCoroutine(engine::Vector3 position);

    bool handShown() const;

protected:
    void Start() override;

private:
    void ShowHand(bool shown);

    engine::Handle<engine::Animator> _hendAnimator;
    engine::RoutineHandle _dragAndDropHelpCountdownCoroutine;
    engine::RoutineHandle _dragAndDropHelpHendCoroutine;
    engine::RoutineHandle _pressItemHelpHendCoroutine;
    float _currentDragAndDropHelpTimeOut = 5;
    float _currentPressItemHelpTimeOut = 6;
};
