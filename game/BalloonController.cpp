/*
 * Moves the balloon on from its present world position each frame until either pointer event leads
 * to Pop, which leaves a burst in its place and destroys it.
 */
#include "game/BalloonController.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/time/Time.h"
#include "sound/MusicSoundController.h"

void BalloonController::Update() {
    const float dt = engine::Time::deltaTime();
    adder += dt * speedX;
    engine::Vector3 p = transform()->position();
    // At 60 frames a second the default speedY lifts it about 4.2 units a frame; the sine is added
    // to the current x, not to a fixed centre.
    transform()->SetPosition({p.x + std::sin(adder) * amplitudeX, p.y + dt * speedY, p.z});
    transform()->localRotation = 0;
}

void BalloonController::OnPointerDown(engine::PointerEventData&) { Pop(); }
void BalloonController::OnPointerEnter(engine::PointerEventData&) { Pop(); }

void BalloonController::Pop() {
    // A press and an enter can arrive in one frame; a balloon bursts once.
    if (_popped) return;
    _popped = true;
    if (balloonBlowPicesPrefab) {
        // The burst goes under the balloon's parent, since the balloon itself is destroyed below;
        // sharing that parent also lets the local position be copied.
        engine::Transform* parent = transform()->parent();
        engine::GameObject* burst = engine::Instantiate(balloonBlowPicesPrefab, parent);
        burst->SetName(balloonBlowPicesPrefab->name);
        burst->transform()->localScale = balloonBlowPicesPrefab->localScale;
        engine::Vector3 p = transform()->localPosition;
        burst->transform()->localPosition = {p.x, p.y, p.z - 1};
    }
    if (MusicSoundController::current) MusicSoundController::current->PlayPopSound();
    engine::GameObject::Destroy(gameObject());
}
