#pragma once
// MessageWindow is a one-message box with a close button, made on demand from a template; it
// destroys itself when closed, so a new message needs a new copy.
#include <string>

#include "engine/core/Component.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

class MessageWindow : public engine::Component {
public:
    engine::Handle<engine::Text> _mainText;
    engine::Handle<engine::Button> _closeBtn;

    // The write-only Text property: sets the message.
    void SetText(const std::string& value);
    void Close();

protected:
    void Awake() override;
};
