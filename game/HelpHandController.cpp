/*
 * Runs the hand's two kinds of help, the glide and the press, as routines that share one
 * transform, image and animator. An idle countdown leads to the glide, which loops until its
 * routine is stopped or its item is gone. Whoever restarts the countdown first calls
 * DeactivateDragAndDropHelpHend, which stops the old routines and refills the time, and then
 * starts a new one.
 */
#include "game/HelpHandController.h"

#include "app/GlobalController.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/time/Time.h"
#include "engine/ui/Image.h"
#include "game/GameController.h"
#include "game/ItemController.h"

void HelpHandController::Start() {
    if (!current) current = this;
    _hendAnimator = GetComponent<engine::Animator>();
    StartDragAndDropHelpCountdown();
}

void HelpHandController::ShowHand(bool shown) {
    if (auto* image = GetComponent<engine::Image>()) image->SetEnabled(shown);
}

bool HelpHandController::handShown() const {
    auto* image = GetComponent<engine::Image>();
    return image && image->enabled();
}

// Does not refill the time or stop a countdown already running, and overwrites the handle of the
// former one, so DeactivateDragAndDropHelpHend has to come first on a restart.
void HelpHandController::StartDragAndDropHelpCountdown() {
    _dragAndDropHelpCountdownCoroutine = StartRoutine(DragAndDropHelpCountdownCoroutine());
}

// Counts in whole steps of a second: 5 gives five waits, and 4.5 would also give five.
engine::Routine HelpHandController::DragAndDropHelpCountdownCoroutine() {
    while (_currentDragAndDropHelpTimeOut > 0) {
        co_await engine::WaitForSeconds(1);
        _currentDragAndDropHelpTimeOut -= 1;
    }
    ActivateDragAndDropHelpHend();
}

void HelpHandController::ActivateDragAndDropHelpHend() {
    ItemController* item = GameController::current ? GameController::current->FindNotUsedItem() : nullptr;
    // With nothing left to point at, the hand stays as it is and no new countdown begins here.
    if (!item || !item->stencilTransform) return;
    _dragAndDropHelpHendCoroutine =
        StartRoutine(DragAndDropHelpHendCoroutine(item->gameObject(), item->stencilTransform->position()));
}

engine::Routine HelpHandController::DragAndDropHelpHendCoroutine(engine::Handle<engine::GameObject> item,
                                                                 engine::Vector3 stencilPosition) {
    // Has to come before ShowHand(true), because it hides the image both kinds of help use.
    DeactivatePressHelpHend();
    if (!item) co_return;
    transform()->SetPosition(item->transform()->position());
    ShowHand(true);
    // Measured once and reused for every round. With a trip of 200, hendMovingSpeed 1 and frames
    // of 0.02 seconds a step is 4, so the glide takes 50 frames, or one second.
    const float trip = engine::Vector2::Distance(transform()->position().xy(), stencilPosition.xy());
    transform()->SetPosition(item->transform()->position());
    for (;;) {
        engine::Vector3 hand = transform()->position();
        float d = engine::Vector2::Distance(hand.xy(), stencilPosition.xy());
        if (d > hendAccuracy) {
            // The step grows with the trip, so every glide takes about 1 / hendMovingSpeed seconds.
            // One step a frame, each as long as that frame: waiting the last frame's length instead
            // would skip frames after a short one and stretch the glide when frames are uneven.
            float step = hendMovingSpeed * trip * engine::Time::deltaTime();
            engine::Vector3 next = engine::Vector3::MoveTowards({hand.x, hand.y, 0}, {stencilPosition.x, stencilPosition.y, 0}, step);
            transform()->SetPosition({next.x, next.y, 0});
            co_await engine::NextFrame();
        } else {
            co_await engine::WaitForSeconds(delayOnStencil);
            // The item may have gone during the wait, so the handle is tested again before its
            // position is read for the next round.
            if (!item) co_return;
            transform()->SetPosition(item->transform()->position());
        }
    }
}

void HelpHandController::PressItemHelpHend(engine::Vector3 itemInStencilPosition) {
    // ItemController reads this flag at later placements and then plays a motion instead of asking
    // for the press help.
    GlobalController::current->isItemPressHelpAnimationAlreadyShow = true;
    _pressItemHelpHendCoroutine = StartRoutine(PressItemHelpHendCoroutine(itemInStencilPosition));
}

engine::Routine HelpHandController::PressItemHelpHendCoroutine(engine::Vector3 position) {
    transform()->SetPosition(position);
    ShowHand(true);
    if (_hendAnimator) _hendAnimator->SetBool("isPressAnimationOn", true);
    while (_currentPressItemHelpTimeOut > 0) {
        co_await engine::WaitForSeconds(1);
        _currentPressItemHelpTimeOut -= 1;
    }
    if (_hendAnimator) _hendAnimator->SetBool("isPressAnimationOn", false);
}

// Stops both the waiting and the gliding stage, since either may be the one running.
void HelpHandController::DeactivateDragAndDropHelpHend() {
    if (_dragAndDropHelpCountdownCoroutine) StopRoutine(_dragAndDropHelpCountdownCoroutine);
    _currentDragAndDropHelpTimeOut = dragAndDropHelpTimeOut;
    if (_dragAndDropHelpHendCoroutine) StopRoutine(_dragAndDropHelpHendCoroutine);
    ShowHand(false);
}

void HelpHandController::DeactivatePressHelpHend() {
    if (_pressItemHelpHendCoroutine) StopRoutine(_pressItemHelpHendCoroutine);
    if (_hendAnimator) _hendAnimator->SetBool("isPressAnimationOn", false);
    ShowHand(false);
}
