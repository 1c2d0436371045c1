/*
 * Waits in Update until the menu and its settings component exist, then shows the panel once.
 */
#include "program/OpenPanel.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "menu/CalculatorController.h"
#include "menu/MainMenuController.h"
#include "menu/SettingsController.h"

void OpenPanel::Update() {
    if (_done || !MainMenuController::current) return;
    SettingsController* settings = nullptr;
    // The last match wins; with none, _done stays false and the next update searches again.
    for (auto* c : engine::World::Get().components())
        if (auto* s = dynamic_cast<SettingsController*>(c)) settings = s;
    if (!settings) return;
    _done = true;
    settings->gameObject()->SetActive(true);
    if (panel == "gate" && CalculatorController::current) CalculatorController::current->SetupAndShowCalculator([] {});
}
