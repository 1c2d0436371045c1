#pragma once
// ExitWindow is the quit confirmation: a localised question, a yes button that quits and a no
// button that hides the dialog. It stays in its scene and is shown and hidden by activating it;
// it is set up the first time it is active, so its listeners are added once.
#include "engine/core/Component.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

class ExitWindow : public engine::Component {
public:
    engine::Handle<engine::Button> _buttonYes;
    engine::Handle<engine::Button> _buttonNo;
    engine::Handle<engine::Text> _main;

    void ClickClose();
    void ClickExit();

protected:
    void Awake() override;
};
