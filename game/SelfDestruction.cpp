/*
 * Waits selfDestructionDelay seconds in a routine begun by Start, then destroys the whole game
 * object.
 */
#include "game/SelfDestruction.h"

#include "engine/core/GameObject.h"

void SelfDestruction::Start() { StartRoutine(BeginSelfDestruction()); }

engine::Routine SelfDestruction::BeginSelfDestruction() {
    co_await engine::WaitForSeconds(selfDestructionDelay);
    engine::GameObject::Destroy(gameObject());
}
