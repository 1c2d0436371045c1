/*
 * Counts levels by noticing a new GameController in Update, and quits when the wanted one shows
 * its next button.
 */
#include "program/LevelLimit.h"

#include "engine/core/GameObject.h"
#include "engine/device/Device.h"
#include "engine/device/Log.h"
#include "game/GameController.h"

void LevelLimit::Update() {
    GameController* game = GameController::current.Get();
    if (!game || _quitting) return;
    // One controller counts once, however many frames it lives.
    if (!(_current == game)) {
        _current = game;
        ++_level;
    }
    if (_level >= levels && game->nextButton && game->nextButton->activeInHierarchy()) {
        _quitting = true;
        engine::Log::Info("level " + std::to_string(_level) + " finished: stopping as asked");
        engine::Device::Quit();
    }
}
