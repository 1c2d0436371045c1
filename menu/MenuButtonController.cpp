/*
 * Binds one button to one pack. SetMenuButtonControllerParams fills the caption, picture and
 * stored name, and must run before a tap, since PlayWhithCheck passes that name to the sound and
 * the menu.
 */
#include "menu/MenuButtonController.h"

#include "app/GlobalController.h"
#include "engine/ui/Image.h"
#include "menu/MainMenuController.h"
#include "sound/MusicSoundController.h"

void MenuButtonController::SetMenuButtonControllerParams(int packNumber, const std::string& packName,
                                                         const std::shared_ptr<engine::Sprite>& currentMenuButtonSprite) {
    // A pack named "Farm" takes its caption from the key "OpenMenuButtonFarmText".
    GlobalController::current->SetText(PackButtonText.Get(), "OpenMenuButton" + packName + "Text", true);
    if (auto* image = GetComponent<engine::Image>()) image->sprite = currentMenuButtonSprite;
    _packName = packName;
    _packNumber = packNumber;
}

void MenuButtonController::PlayWhithCheck() {
    // The pack's name goes on over the level it opens.
    if (MusicSoundController* sound = MusicSoundController::current.Get()) sound->PlayPackName(_packName);
    MainMenuController::current->Play(_packName);
}
