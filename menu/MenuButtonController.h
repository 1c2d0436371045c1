#pragma once
// MenuButtonController is one pack button of the menu carousel: it holds the pack it starts
// and its caption, and a tap says the pack's name and starts that pack.
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/io/Sprite.h"
#include "engine/ui/Text.h"

class MenuButtonController : public engine::Component {
public:
    engine::Handle<engine::Text> PackButtonText;

    void SetMenuButtonControllerParams(int packNumber, const std::string& packName,
                                       const std::shared_ptr<engine::Sprite>& currentMenuButtonSprite);
    void PlayWhithCheck();

    int packNumber() const { return _packNumber; }
    const std::string& packName() const { return _packName; }

private:
    int _packNumber = 0;
    std::string _packName;
};
