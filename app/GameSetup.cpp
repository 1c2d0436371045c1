/*
 * Stores the options, lets build switches force diagnostics on, then initialises ads and the test
 * window before registering the scenes.
 */
#include "app/GameSetup.h"

#include "ads/AdsController.h"
#include "diagnostics/TestWindow.h"
#include "scenes/GameScene.h"

void GameSetup::Register(const GameOptions& options) {
    _options = options;
#ifdef SM_LOG_WINDOW_ALWAYS
    _options.logWindow = true;
#endif
#ifdef SM_FPS_ALWAYS
    _options.fps = true;
#endif
    Ads::AdsController::Init();
    TestWindow::Ini();
    scenes::RegisterScenes();
}
