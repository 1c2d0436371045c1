/*
 * Drives the main menu in a simulated game world and checks what a player would meet: localised
 * labels and music, starting a level, message boxes, and the back key with its exit dialog. Each
 * test builds a GameWorld and enters the menu, then acts through controller calls, queued keys or
 * taps, and steps the world so that the effects happen before it looks. The controllers are found
 * through their static current pointers, which must be read again after a scene change. Build
 * index 1 is the menu and 2 the level.
 */
#include <gtest/gtest.h>

#include "ads/AdsController.h"
#include "app/GlobalController.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/device/Device.h"
#include "engine/input/Input.h"
#include "engine/io/Preferences.h"
#include "engine/io/Resources.h"
#include "game/GameController.h"
#include "menu/CalculatorController.h"
#include "menu/ExitWindow.h"
#include "menu/MainMenuController.h"
#include "menu/MessageWindow.h"
#include "sound/MusicSoundController.h"
#include "tests/support/GameWorld.h"
#include "tests/support/Pointer.h"

using namespace engine;

namespace {
// Returns null when no root matches or a step of the path is missing. It also finds inactive
// objects, which the tests need because the exit dialog starts hidden.
GameObject* Find(const std::string& path) {
    // "Canvas/ExitWindow": walks the shown scene's roots by name.
    size_t slash = path.find('/');
    // Without a slash the count is npos, so the whole path is the root's name, the loop below is
    // skipped and the root itself is returned.
    std::string root = path.substr(0, slash);
    for (auto& r : World::Get().activeScene()->roots()) {
        if (r->name() != root) continue;
        Transform* t = r->transform();
        size_t start = slash;
        while (t && start != std::string::npos) {
            size_t next = path.find('/', start + 1);
            // For "Canvas/ExitWindow" the slash is at 6 and no other follows, so the rest from 7,
            // "ExitWindow", is looked up and start becomes npos, which ends the walk. With a
            // further slash only the part between the two is taken.
            t = t->Find(path.substr(start + 1, next == std::string::npos ? std::string::npos : next - start - 1));
            start = next;
        }
        // A failed walk does not end the search: another root of the same name may still hold the
        // path.
        if (t) return t->gameObject();
    }
    return nullptr;
}
}  // namespace

TEST(MainMenuControllerTest, TheMenuStartsLocalisedWithMusicAndAnInterstitialSlot) {
    test::GameWorld w;
    w.EnterMenu();
    MainMenuController& menu = *MainMenuController::current;
    GlobalController& g = *GlobalController::current;
    // The size flag marks labels whose font size must come from the localisation entry as well as
    // their text; for the others only the text is compared.
    struct Label {
        Text* text;
        const char* key;
        bool size;
    };
    for (Label l : {Label{menu._calculatePanelText.Get(), "CallsText", false}, Label{menu._privacyText.Get(), "Privacy", false},
                    Label{menu._moregameText.Get(), "MoreGamesText", true}, Label{menu.MoreGamesText.Get(), "MoreGamesText", true},
                    Label{menu.CallsText.Get(), "CallsText", false}, Label{menu.CongratulationText.Get(), "CongratulationText", false},
                    Label{menu.LoadingText.Get(), "LoadingText", true}}) {
        ASSERT_NE(l.text, nullptr) << l.key;
        EXPECT_EQ(l.text->text, g.GetText(l.key));
        if (l.size) {
            EXPECT_EQ(l.text->fontSize, g.activeLocalisation.at(l.key).font) << l.key;
        }
    }
    // This label's size is not taken from the localisation entry in the table above, so it is only
    // required not to be zero.
    EXPECT_NE(menu.CongratulationText->fontSize, 0);
    AudioSource* music = MusicSoundController::current->currentMusicSoundController.Get();
    ASSERT_TRUE(music->clip);
    EXPECT_EQ(music->clip->name, "Audio/Music/DarkRed");
    EXPECT_TRUE(music->isPlaying());
    EXPECT_FALSE(Ads::AdsController::bannerRequested());
    EXPECT_EQ(Ads::AdsController::interstitialSlotsOffered(), 1);
    EXPECT_FALSE(menu.LoadingPanel->activeSelf());
    EXPECT_EQ(w.world.Count(LogType::Error) + w.world.Count(LogType::Exception), 0);
}

TEST(MainMenuControllerTest, PlayShowsTheLoadingPanelAndLoadsTheLevelWhenTheBellIsOver) {
    // Both modes run in a fresh world, with the setting stored before the menu is entered so that
    // the menu starts under it.
    for (int soundMode : {1, 0}) {
        test::GameWorld w;
        Preferences::SetInt("soundMode", soundMode);
        w.EnterMenu();
        MainMenuController& menu = *MainMenuController::current;
        // The pack name is static and outlives a scene, so this also shows that the second round
        // does not begin with the first round's choice.
        EXPECT_TRUE(MainMenuController::globalPackName.empty());
        menu.Play("Vehicles");
        EXPECT_TRUE(menu.LoadingPanel->activeSelf());
        EXPECT_EQ(MainMenuController::globalPackName, "Vehicles");
        if (soundMode == 0) {
            EXPECT_EQ(SceneManager::PendingLoad(), 2) << "sound off: within the call";
        } else {
            EXPECT_FALSE(SceneManager::HasPendingLoad());
            // The wait is taken from the clip's own length, plus 0.05 seconds of margin, so it
            // still fits if the sound is replaced.
            w.world.StepSeconds(Resources::LoadAudioClip("Audio/Sounds/bell03")->length + 0.05);
        }
        w.world.Step(2);
        ASSERT_EQ(SceneManager::GetActiveScene().buildIndex, 2);
        // The level uses the pack chosen in the menu, also after it restarts itself.
        for (int level = 0; level < 2; ++level) {
            // Fetched anew on each pass, since the restart at the end of the first pass loads the
            // level again and an older pointer would belong to the scene that went.
            auto* image = GameController::current->backgroundImage.Get();
            ASSERT_TRUE(image->overrideSprite);
            EXPECT_NE(image->overrideSprite->name.find("BackgroundVehicles"), std::string::npos);
            GameController::current->Restart();
            w.world.Step(2);
        }
    }
}

TEST(MainMenuControllerTest, TwoMissingInternetMessagesMakeTwoBoxesEachClosingItself) {
    test::GameWorld w;
    w.EnterMenu();
    MainMenuController& menu = *MainMenuController::current;
    menu.InternetNOtFoun();
    menu.InternetNOtFoun();
    w.world.Step();
    // Handles rather than raw pointers: a handle turns false once its box is destroyed, so the
    // checks below can ask about a closed box without touching freed memory.
    std::vector<Handle<MessageWindow>> boxes;
    for (auto& child : menu.messageParent->gameObject()->children())
        if (auto* box = child->GetComponent<MessageWindow>()) boxes.push_back(box);
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[1]->_mainText->text, GlobalController::current->GetText("internetNotFound"));
    // The later box is on top: its close button closes only it.
    test::Tap(w.world, boxes[1]->_closeBtn->transform()->position().xy(), 2);
    // The step lets the destruction asked for by the tap take place before the handles are tested.
    w.world.Step();
    EXPECT_TRUE(boxes[0]);
    EXPECT_FALSE(boxes[1]);
    test::Tap(w.world, boxes[0]->_closeBtn->transform()->position().xy(), 2);
    w.world.Step();
    EXPECT_FALSE(boxes[0]);
}

TEST(MainMenuControllerTest, TheBackKeyOpensTheExitDialogWhoseNoHidesItAndYesQuitsOnce) {
    test::GameWorld w;
    w.EnterMenu();
    GameObject* dialog = Find("Canvas/ExitWindow");
    ASSERT_NE(dialog, nullptr);
    EXPECT_FALSE(dialog->activeSelf());
    // A queued key does nothing until the world steps, so each press here is followed by a Step
    // before the dialog is looked at.
    Input::QueueKeyDown(KeyCode::Escape);
    w.world.Step();
    ASSERT_TRUE(dialog->activeSelf());
    ExitWindow* exitWindow = dialog->GetComponent<ExitWindow>();
    // Kept to compare with the second opening, which must show the same text again.
    const std::string question = exitWindow->_main->text;
    EXPECT_EQ(question, GlobalController::current->GetText("needExit"));
    EXPECT_EQ(exitWindow->_main->fontSize, 56) << "the scene's font size, not the file's";

    test::Tap(w.world, exitWindow->_buttonNo->transform()->position().xy(), 2);
    EXPECT_FALSE(dialog->activeSelf());
    Input::QueueKeyDown(KeyCode::Escape);
    w.world.Step();
    EXPECT_TRUE(dialog->activeSelf());
    EXPECT_EQ(exitWindow->_main->text, question);
    // The dialog has been opened twice by now. If each opening added its own listener there would
    // be two, and one tap on yes would ask to quit twice.
    EXPECT_EQ(exitWindow->_buttonYes->onClick.listenerCount(), 1u);
    test::Tap(w.world, exitWindow->_buttonYes->transform()->position().xy(), 2);
    EXPECT_EQ(Device::quitCount(), 1);
}

TEST(MainMenuControllerTest, ASecondBackKeyClosesTheExitDialogAndTheLoadingPanelSwallowsIt) {
    test::GameWorld w;
    w.EnterMenu();
    GameObject* dialog = Find("Canvas/ExitWindow");
    ASSERT_NE(dialog, nullptr);
    Input::QueueKeyDown(KeyCode::Escape);
    w.world.Step();
    ASSERT_TRUE(dialog->activeSelf());
    Input::QueueKeyDown(KeyCode::Escape);
    w.world.Step();
    EXPECT_FALSE(dialog->activeSelf()) << "closed as no";
    EXPECT_EQ(Device::quitCount(), 0);

    // Play leaves the loading panel up until the level comes, so the key pressed next arrives
    // while a load is on its way. It must neither open the dialog nor stop that load.
    MainMenuController::current->Play("Animals");
    ASSERT_TRUE(MainMenuController::current->LoadingPanel->activeSelf());
    Input::QueueKeyDown(KeyCode::Escape);
    w.world.Step();
    EXPECT_FALSE(dialog->activeSelf());
    EXPECT_TRUE(w.world.StepUntil([] { return SceneManager::GetActiveScene().buildIndex == 2; }, 600)) << "the level still comes";
    EXPECT_EQ(Device::quitCount(), 0);
}

// While a full-screen promotion covers the game (or the parental gate the menu) the back key is
// not the scene's: the menu opens no dialog out of sight, a level does not go home under the picture. Once it goes, both do.
TEST(MainMenuControllerTest, TheBackKeyWaitsWhileAFullScreenPromotionCoversTheGame) {
    test::GameWorld w;
    w.EnterMenu();
    GameObject* dialog = Find("Canvas/ExitWindow");
    ASSERT_NE(dialog, nullptr);
    auto cover = [] {
        GameObject* o = GameObject::Create("Cover");
        o->SetTag("InterstitialBanner");
        GameObject::DontDestroyOnLoad(o);
        return Handle<GameObject>(o);
    };
    Handle<GameObject> promotion = cover();
    Input::QueueKeyDown(KeyCode::Escape);
    w.world.Step();
    EXPECT_FALSE(dialog->activeSelf());
    GameObject::Destroy(promotion.Get());
    w.world.Step();
    // Nor under the parental gate, which stands over the menu's dialogs.
    CalculatorController::current->SetupAndShowCalculator([] {});
    Input::QueueKeyDown(KeyCode::Escape);
    w.world.Step();
    EXPECT_FALSE(dialog->activeSelf());
    // The gate is put away by hiding its panel, with no answer given; that alone must hand the
    // back key back to the menu.
    CalculatorController::current->СalculatorPanel->SetActive(false);
    Input::QueueKeyDown(KeyCode::Escape);
    w.world.Step();
    EXPECT_TRUE(dialog->activeSelf());
    // The dialog is closed again so that the level is started from a plain menu.
    dialog->GetComponent<ExitWindow>()->ClickClose();

    MainMenuController::current->Play("Animals");
    ASSERT_TRUE(w.world.StepUntil([] { return SceneManager::GetActiveScene().buildIndex == 2; }, 600));
    promotion = cover();
    Input::QueueKeyDown(KeyCode::Escape);
    // A trip home may take many frames, so one step would prove little; 120 give a wrongly started
    // one time to show before the scene is checked.
    for (int i = 0; i < 120; ++i) w.world.Step();
    EXPECT_EQ(SceneManager::GetActiveScene().buildIndex, 2) << "the level stays under the promotion";
    GameObject::Destroy(promotion.Get());
    w.world.Step();
    Input::QueueKeyDown(KeyCode::Escape);
    EXPECT_TRUE(w.world.StepUntil([] { return SceneManager::GetActiveScene().buildIndex == 1; }, 600)) << "home once it went";
}
