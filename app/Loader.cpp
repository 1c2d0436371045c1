/*
 * A routine begun at set-up waits 0.1 seconds, then loads scene 1.
 */
#include "app/Loader.h"

#include "engine/core/SceneManager.h"

void Loader::Awake() { StartRoutine(LoadFirstScene()); }

engine::Routine Loader::LoadFirstScene() {
    co_await engine::WaitForSeconds(0.1f);
    engine::SceneManager::LoadScene(1);
}
