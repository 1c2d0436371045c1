/*
 * Turns world points into queued pointer events and steps one frame after each, so a call returns
 * with its event already dispatched; Tap and Drag are built from the single-event helpers.
 */
#include "tests/support/Pointer.h"

#include "engine/core/Camera.h"

namespace engine::test {

Vector2 ToScreen(Vector2 world) { return Camera::main().WorldToScreenPoint({world.x, world.y, 0}).xy(); }

void Press(TestWorld& world, Vector2 at, int id) {
    EventSystem::Get().QueueDown(id, ToScreen(at));
    world.Step();
}

void MoveTo(TestWorld& world, Vector2 to, int id) {
    EventSystem::Get().QueueMove(id, ToScreen(to));
    world.Step();
}

void Release(TestWorld& world, Vector2 at, int id) {
    EventSystem::Get().QueueUp(id, ToScreen(at));
    world.Step();
}

void Tap(TestWorld& world, Vector2 at, int id) {
    Press(world, at, id);
    Release(world, at, id);
}

void Drag(TestWorld& world, Vector2 from, Vector2 to, int steps, int id) {
    Press(world, from, id);
    // Keeps the division below from dividing by zero, and the last move (s == steps, t = 1)
    // arrives at `to` before the release there.
    if (steps < 1) steps = 1;
    for (int s = 1; s <= steps; ++s) {
        const float t = static_cast<float>(s) / static_cast<float>(steps);
        MoveTo(world, from + (to - from) * t, id);
    }
    Release(world, to, id);
}

}  // namespace engine::test
