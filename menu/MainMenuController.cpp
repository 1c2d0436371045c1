/*
 * Prepares the menu scene and passes its button actions on to other controllers. Start publishes
 * the menu through `current`, clears the previous pack choice, then fills the labels and starts
 * music and ads. Play stores the pack name first and leaves the scene load to a callback given to
 * the load sound.
 */
#include "menu/MainMenuController.h"

#include "app/GlobalController.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "menu/CalculatorController.h"
#include "menu/MessageWindow.h"
#include "sound/MusicSoundController.h"

void MainMenuController::Start() {
    current = this;
    globalPackName.clear();
    // Both this and the sound controller used below must exist before the menu starts.
    GlobalController& global = *GlobalController::current;
    global.SetText(_calculatePanelText.Get(), "CallsText", false);
    global.SetText(_privacyText.Get(), "Privacy", false);
    global.SetText(_moregameText.Get(), "MoreGamesText", true);
    global.SetText(MoreGamesText.Get(), "MoreGamesText", true);
    global.SetText(CallsText.Get(), "CallsText", false);
    global.SetText(CongratulationText.Get(), "CongratulationText", false);
    global.SetText(LoadingText.Get(), "LoadingText", true);
    MusicSoundController::current->PlayGameBackgroundMusic("DarkRed");
    global.HideBanner();
    global.ShowInterstitial();
}

void MainMenuController::Play(const std::string& packName) {
    globalPackName = packName;
    if (LoadingPanel) LoadingPanel->SetActive(true);
    MusicSoundController::current->PlayLoadSound([] { engine::SceneManager::LoadScene(2); });
}

void MainMenuController::InternetNOtFoun() {
    engine::GameObject* box = engine::Instantiate(_messageWindow, messageParent.Get());
    // Without a copy of the template there is nothing to fill, and no message appears.
    if (!box) return;
    if (auto* window = box->GetComponent<MessageWindow>()) window->SetText(GlobalController::current->GetText("internetNotFound"));
}

void MainMenuController::ReloadScene() { GlobalController::current->ReloadScene(); }
void MainMenuController::OpenKickStarterGameURL() {
    // The controller is looked up when the action runs, which behind the gate is after the right
    // answer.
    CalculatorController::OpenOutsideLink([] { GlobalController::current->OpenKickStarterGameURL(); });
}
void MainMenuController::PlayPickSound() { MusicSoundController::current->PlayPickSound(); }
void MainMenuController::Showbanner() { GlobalController::current->ShowBanner(); }
