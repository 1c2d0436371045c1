#pragma once
// Pointer helpers for the test world: a press, movement and release at world points, each
// queued into the event system as the backend would queue it (world points become screen pixels
// through the main camera) and dispatched by stepping one frame. The mouse is pointer -1; any
// other id is a finger.
#include "engine/core/Math.h"
#include "engine/input/EventSystem.h"
#include "tests/support/TestWorld.h"

namespace engine::test {

void Press(TestWorld& world, Vector2 at, int id = EventSystem::kMousePointer);
void MoveTo(TestWorld& world, Vector2 to, int id = EventSystem::kMousePointer);
void Release(TestWorld& world, Vector2 at, int id = EventSystem::kMousePointer);
// A press and a release at one point, a frame each.
void Tap(TestWorld& world, Vector2 at, int id = EventSystem::kMousePointer);
// A press at from, `steps` movements along the line to `to` (a frame each), a release at `to`.
void Drag(TestWorld& world, Vector2 from, Vector2 to, int steps = 10, int id = EventSystem::kMousePointer);

// The screen pixel of a world point.
Vector2 ToScreen(Vector2 world);

}  // namespace engine::test
