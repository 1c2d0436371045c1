/*
 * Shows one message: Awake connects the close button, SetText fills the box, and Close destroys
 * the whole object.
 */
#include "menu/MessageWindow.h"

#include "engine/core/GameObject.h"

void MessageWindow::Awake() {
    engine::Handle<MessageWindow> self = this;
    if (_closeBtn) _closeBtn->onClick.AddListener([self] {
        if (self) self->Close();
    });
}

void MessageWindow::SetText(const std::string& value) {
    if (_mainText) _mainText->text = value;
}

void MessageWindow::Close() { engine::GameObject::Destroy(gameObject()); }
