/*
 * Wires the two buttons to quitting and hiding, and fills in the question text on Awake.
 */
#include "menu/ExitWindow.h"

#include "app/GlobalController.h"
#include "engine/core/GameObject.h"
#include "engine/device/Device.h"

void ExitWindow::Awake() {
    // The listeners test this handle, so a click after the window is gone does nothing.
    engine::Handle<ExitWindow> self = this;
    if (_buttonYes) _buttonYes->onClick.AddListener([self] {
        if (self) self->ClickExit();
    });
    if (_buttonNo) _buttonNo->onClick.AddListener([self] {
        if (self) self->ClickClose();
    });
    GlobalController::current->SetText(_main.Get(), "needExit", false);
}

void ExitWindow::ClickClose() { gameObject()->SetActive(false); }
void ExitWindow::ClickExit() { engine::Device::Quit(); }
