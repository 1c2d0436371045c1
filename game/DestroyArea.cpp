/*
 * Destroys the leaving collider's whole game object, whatever kind it is.
 */
#include "game/DestroyArea.h"

#include "engine/core/GameObject.h"
#include "engine/physics2d/Collider2D.h"

void DestroyArea::OnTriggerExit2D(engine::Collider2D& other) { engine::GameObject::Destroy(other.gameObject()); }
