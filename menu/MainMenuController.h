#pragma once
// MainMenuController runs the menu scene: at start it fills its labels in the device language,
// starts the menu music, hides the ad banner and offers an interstitial slot. Play(packName)
// records the chosen pack, shows the loading panel, rings the load sound and loads the level
// scene when the sound is over.
//
// The chosen pack outlives the menu scene: the levels that follow read it after the menu is
// gone, also after they restart themselves. Our components die with their scene, so the choice
// is class-wide state; a menu that starts clears it, so each menu's choice is none until its own
// Play, and the last Play's pack is what every later level sees.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Prefab.h"
#include "engine/ui/Text.h"

class MainMenuController : public engine::Component {
public:
    static inline engine::Handle<MainMenuController> current;
    static inline std::string globalPackName;

    engine::Handle<engine::GameObject> LoadingPanel;
    engine::Handle<engine::Text> MoreGamesText;
    engine::Handle<engine::Text> CallsText;
    engine::Handle<engine::Text> CongratulationText;
    engine::Handle<engine::Text> LoadingText;
    engine::Handle<engine::Text> _calculatePanelText;
    engine::Handle<engine::Text> _moregameText;
    engine::Handle<engine::Text> _privacyText;
    engine::PrefabRef _messageWindow;
    // The parent the message dialogs are made under (the menu's canvas).
    engine::Handle<engine::Transform> messageParent;

    void Play(const std::string& packName);
    void InternetNOtFoun();
    void ReloadScene();
    void OpenKickStarterGameURL();
    void PlayPickSound();
    void Showbanner();

protected:
    void Start() override;
};
