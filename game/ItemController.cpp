/*
 * Carries an item from its resting place through being held to either a placement or a glide home.
 * OnPointerDown records where the item came from, OnDrag follows the one finger that holds it, and
 * OnPointerUp decides between the stencil and the way back. The flags _isDraging, _returning and
 * _funMode hold this state; _funMode is never cleared here, so a placed item only answers taps.
 * GameController supplies the box for the picture and is told of placements and misses, while
 * HelpHandController is restarted by touches.
 */
#include "game/ItemController.h"

#include <string>

#include "app/GlobalController.h"
#include "engine/anim/Animator.h"
#include "engine/core/Camera.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/input/PointerEventData.h"
#include "engine/time/Time.h"
#include "engine/ui/Image.h"
#include "game/GameController.h"
#include "game/HelpHandController.h"
#include "game/StencilController.h"
#include "menu/MainMenuController.h"
#include "sound/MusicSoundController.h"

void ItemController::SetItemImage(const std::shared_ptr<engine::Sprite>& picture) {
    engine::GameObject* child = itemImageObject.Get();
    if (!child) return;
    auto* image = child->GetComponent<engine::Image>();
    if (!image) return;
    image->sprite = picture;
    // The native size has to be set before the fit, which works out its scale from that size.
    image->SetNativeSize();
    FitToBox();
}

void ItemController::FitToBox() {
    engine::GameObject* child = itemImageObject.Get();
    if (!child || !GameController::current) return;
    engine::Vector2 size = child->transform()->size();
    if (size.x <= 0 || size.y <= 0) return;
    // The smaller ratio keeps the whole picture inside the box. In a box of 313 x 246.4 a picture
    // of 626 x 246.4 gives ratios 0.5 and 1, so it is scaled by 0.5.
    float s = std::min(GameController::current->itemsWidth / size.x, GameController::current->itemsHeight / size.y);
    child->transform()->localScale = {s, s, 0};
}

void ItemController::Rehome(engine::Vector3 home) {
    if (_funMode) return;
    // A held item is let go as a miss: the finger's later moves and its release find it resting.
    _isDraging = false;
    // A glide left running would go on writing positions between the old drop point and the new
    // home.
    StopGlideBack();
    _originalPosition = {home.x, home.y, transform()->position().z};
    transform()->SetPosition(_originalPosition);
    FitToBox();
    // Read after FitToBox, so that the stored scale belongs to the new box and not to the old one
    // or to dragScale.
    if (engine::Transform* child = itemImageObject ? itemImageObject->transform() : nullptr)
        _originalScale = {child->localScale.x, child->localScale.y};
}

// Holds the item beside the finger, at smaller x and larger y by offset: a touch at world (100,
// 50) with offset 0.6 puts it at (99.4, 50.6). Its depth is kept.
void ItemController::ChangePosition(const engine::PointerEventData& eventData) {
    engine::Vector3 p = engine::Camera::main().ScreenToWorldPoint({eventData.position.x, eventData.position.y, 0});
    engine::Vector3 now = transform()->position();
    transform()->SetPosition({p.x - offset, p.y + offset, now.z});
}

std::string ItemController::pictureName() const {
    engine::GameObject* child = itemImageObject.Get();
    auto* image = child ? child->GetComponent<engine::Image>() : nullptr;
    if (!image || !image->sprite) return {};
    const std::string& path = image->sprite->name;
    // Without a slash find_last_of gives npos, and adding 1 wraps it to 0, so the whole name is
    // returned. "animals/cow" gives "cow".
    return path.substr(path.find_last_of('/') + 1);
}

void ItemController::SayName() const {
    MusicSoundController* sound = MusicSoundController::current.Get();
    const std::string picture = pictureName();
    if (sound && !picture.empty()) sound->PlayItemName(MainMenuController::globalPackName, picture);
}

void ItemController::RestartHelpCountdown() {
    if (!HelpHandController::current) return;
    HelpHandController::current->DeactivateDragAndDropHelpHend();
    HelpHandController::current->StartDragAndDropHelpCountdown();
}

void ItemController::OnPointerDown(engine::PointerEventData& eventData) {
    // A second finger on an item that is already held does nothing; the first keeps it.
    if (_isDraging) return;
    if (!_funMode) {
        // Caught on its way back: its place is still the one it glides to, not where it is now.
        const bool caught = _returning;
        StopGlideBack();
        // Has to be read before ChangePosition below moves the item to the finger; otherwise a
        // miss would send it back to the finger and not to its place.
        if (!caught) _originalPosition = transform()->position();
        engine::Transform* child = itemImageObject ? itemImageObject->transform() : nullptr;
        if (child) {
            if (!caught) _originalScale = {child->localScale.x, child->localScale.y};
            child->localScale = {dragScale, dragScale, 0};
        }
        transform()->SetAsLastSibling();
        ChangePosition(eventData);
        _isDraging = true;
        _dragPointer = eventData.pointerId;
    } else if (!inMotion) {
        // A tap during a motion neither starts another nor says the name, but it still restarts
        // the help countdown below.
        PlayRandomAnimation();
        SayName();
    }
    RestartHelpCountdown();
}

void ItemController::OnDrag(engine::PointerEventData& eventData) {
    if (!_funMode && _isDraging && eventData.pointerId == _dragPointer) ChangePosition(eventData);
}

void ItemController::OnPointerUp(engine::PointerEventData& eventData) {
    if (_funMode || !_isDraging || eventData.pointerId != _dragPointer) return;
    _isDraging = false;
    RestartHelpCountdown();
    engine::Transform* stencil = stencilTransform.Get();
    engine::Vector3 here = transform()->position();
    // Measured from the item, not the finger, and in x and y only. An item without a stencil gets
    // insertDistance itself, which fails the strict comparison and counts as a miss; with 100, a
    // drop at 99.9 snaps and one at exactly 100 does not.
    float d = stencil ? engine::Vector2::Distance(stencil->position().xy(), here.xy()) : insertDistance;
    if (stencil && d < insertDistance) {
        transform()->SetPosition(stencil->position());
        // Set before the calls below, so anything they reach already sees the item as placed.
        _funMode = true;
        if (MusicSoundController* sound = MusicSoundController::current.Get()) sound->PlayWoodSound();
        // Said before the level can end, so the praise of the last placement follows the name.
        SayName();
        if (auto* controller = stencil->GetComponent<StencilController>()) controller->GenerateStarsAndDestroy();
        GameController::current->CheckGameEnd();
        // The first placement of a run leaves the item still for the hand to press on;
        // PressItemHelpHend raises the flag, so later placements play a motion at once.
        if (GlobalController::current->isItemPressHelpAnimationAlreadyShow)
            PlayRandomAnimation();
        else if (HelpHandController::current)
            HelpHandController::current->PressItemHelpHend(transform()->position());
        if (auto* animator = GetComponent<engine::Animator>()) animator->cullingMode = engine::AnimatorCullingMode::AlwaysAnimate;
        return;
    }
    // Takes the drop point, before the item starts back. The scale is restored at once as well;
    // only the position glides.
    GameController::current->CheckWrongStencilEnter(here, insertDistance);
    if (engine::Transform* child = itemImageObject ? itemImageObject->transform() : nullptr)
        child->localScale = {_originalScale.x, _originalScale.y, 0};
    // Without a return time, or on an inactive item, no routine is started and the item jumps
    // straight home.
    if (returnTime > 0 && isActiveAndEnabled()) {
        _returning = true;
        _glideBack = StartRoutine(GlideBack(here));
    } else {
        transform()->SetPosition(_originalPosition);
    }
}

// Slows down towards the end: with returnTime 0.15, after 0.075 seconds t is 0.5 and k is 0.75, so
// three quarters of the way is done in half the time. Capping t at 1 keeps a long frame from
// overshooting.
engine::Routine ItemController::GlideBack(engine::Vector3 from) {
    float elapsed = 0;
    while (elapsed < returnTime) {
        co_await engine::NextFrame();
        elapsed += engine::Time::deltaTime();
        const float t = std::min(1.0f, elapsed / returnTime);
        const float k = 1 - (1 - t) * (1 - t);  // eases out
        // The last step lands exactly on the place.
        transform()->SetPosition(t >= 1 ? _originalPosition : from + (_originalPosition - from) * k);
    }
    // From here a press counts as a fresh pick-up and records the resting position again.
    _returning = false;
}

// Leaves the item wherever the glide had brought it; the callers then move it themselves.
void ItemController::StopGlideBack() {
    if (!_returning) return;
    _returning = false;
    if (_glideBack) StopRoutine(_glideBack);
}

// The same number picks the trigger and the sound, so 3 sets "FunMotion3" and plays the third
// sound. The bound is animationsNumber + 1 so that the last motion can be drawn too. A number
// above 5 would set its trigger without a sound.
void ItemController::PlayRandomAnimation() {
    int n = engine::Random::Range(1, animationsNumber + 1);
    if (auto* animator = GetComponent<engine::Animator>()) animator->SetTrigger("FunMotion" + std::to_string(n));
    MusicSoundController* sound = MusicSoundController::current.Get();
    if (!sound) return;
    switch (n) {
        case 1: sound->PlayAnimation1Sound(); break;
        case 2: sound->PlayAnimation2Sound(); break;
        case 3: sound->PlayAnimation3Sound(); break;
        case 4: sound->PlayAnimation4Sound(); break;
        case 5: sound->PlayAnimation5Sound(); break;
        default: break;
    }
}
