/*
 * Checks the settings panel's sound switch and its links, and that the menu's links pass through
 * the calculator gate when the setting asks for it. Each test builds its own GameWorld, and
 * OpenSettings or EnterMenu brings up the scene. Links are judged by what lands in
 * Device::openedUrls, events by sdk::Analytics::sent, and the gate is driven through
 * CalculatorController::current with NumberEnter and ConfirmAnswer. A GateSetting is made before
 * the world, so it is in force while the menu is built.
 */
#include <gtest/gtest.h>

#include "app/GlobalController.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/World.h"
#include "engine/device/Device.h"
#include "engine/io/Preferences.h"
#include "engine/ui/Button.h"
#include "menu/CalculatorController.h"
#include "menu/MenuButtonController.h"
#include "menu/SettingsController.h"
#include "sdk/Analytics.h"
#include "sound/MusicSoundController.h"
#include "tests/support/GameWorld.h"

using namespace engine;
using test::Clicks;
using test::GateSetting;

namespace {
// Switches the panel on before handing out its controller. The menu scene must hold a
// SettingsController, since panel starts as null; with several, the last one in the component list
// is used.
SettingsController& OpenSettings(test::GameWorld& w) {
    w.EnterMenu();
    GameObject* panel = nullptr;
    for (auto* c : World::Get().components())
        if (auto* s = dynamic_cast<SettingsController*>(c)) panel = s->gameObject();
    panel->SetActive(true);
    w.world.Step();
    return *panel->GetComponent<SettingsController>();
}
}  // namespace

TEST(SettingsControllerTest, TheSoundSwitchShowsItsPictureStopsOrStartsTheMusicAndIsRemembered) {
    test::GameWorld w;
    SettingsController& s = OpenSettings(w);
    AudioSource* music = MusicSoundController::current->currentMusicSoundController.Get();
    // The switch only toggles, so both halves of the test depend on the sound being on at the
    // start.
    EXPECT_EQ(s.soundImage->overrideSprite, s.soundONImage);
    ASSERT_TRUE(music->isPlaying());

    // Counted after the menu is up, so that only the switch's own clicks are measured.
    int clicks = Clicks();
    s.SwitchSoundMode();
    EXPECT_EQ(s.soundImage->overrideSprite, s.soundOFFImage);
    EXPECT_FALSE(music->isPlaying());
    EXPECT_EQ(Clicks(), clicks) << "switching off makes no click";
    // The default of -1 tells a key that was never written from a stored 0.
    EXPECT_EQ(Preferences::GetInt("soundMode", -1), 0);

    s.SwitchSoundMode();
    EXPECT_EQ(s.soundImage->overrideSprite, s.soundONImage);
    EXPECT_TRUE(music->isPlaying());
    EXPECT_EQ(Clicks(), clicks + 1);
    EXPECT_EQ(Preferences::GetInt("soundMode", -1), 1);
    EXPECT_TRUE(s.soundImage->sprite) << "the widget's own picture stays";
}

// Types the answer digit by digit from the left, so 12 goes in as 1 and then 2. The answer must
// not be negative: a minus sign would be entered as -3.
void AnswerRight(CalculatorController& gate) {
    for (char digit : std::to_string(gate.rightAnswer())) gate.NumberEnter(digit - '0');
    gate.ConfirmAnswer();
}

TEST(SettingsControllerTest, WithEveryLinkGatedRateOpensTheGateAndTheStoreOnlyAfterTheRightAnswer) {
    GateSetting on(true);
    test::GameWorld w;
    SettingsController& s = OpenSettings(w);
    CalculatorController& gate = *CalculatorController::current;
    // Events sent while the menu came up are skipped by this index, so the list need not start
    // empty.
    const size_t before = sdk::Analytics::sent().size();
    int clicks = Clicks();
    s.RateAsClick();
    // Copies the list anew at each call, so later calls also see events sent since the last one.
    auto sentSince = [&] { return std::vector<std::string>(sdk::Analytics::sent().begin() + before, sdk::Analytics::sent().end()); };
    // The escape stands for the Cyrillic capital Es, which looks like a Latin C. A plain C typed
    // here would make the names differ.
    EXPECT_EQ(sentSince(), std::vector<std::string>{"Click_Rate_before\u0421alculator"});
    EXPECT_TRUE(gate.СalculatorPanel->activeSelf());
    EXPECT_TRUE(gate.ResultPanelText->text.empty()) << "the answer box is empty before typing";
    EXPECT_TRUE(Device::openedUrls().empty());
    EXPECT_EQ(Clicks(), clicks + 1);

    // A wrong answer opens nothing; the gate stays with a new task.
    gate.NumberEnter(gate.rightAnswer() == 2 ? 3 : 2);
    gate.ConfirmAnswer();
    // Typing goes on only after the wrong-answer display has ended, so that AnswerRight reads the
    // answer to the new task.
    w.world.StepUntil([&] { return !gate.showingWrongAnswer(); });
    EXPECT_TRUE(Device::openedUrls().empty());
    EXPECT_EQ(sentSince().size(), 1u);

    AnswerRight(gate);
    // The whole list is compared, which also shows that the wrong answer sent no event.
    EXPECT_EQ(sentSince(), (std::vector<std::string>{"Click_Rate_before\u0421alculator", "Click_Rate_after\u0421alculator"}));
    ASSERT_EQ(Device::openedUrls().size(), 1u);
    EXPECT_EQ(Device::openedUrls()[0], GlobalController::current->rateUsGameLink());
    EXPECT_FALSE(gate.СalculatorPanel->activeSelf());
}

TEST(SettingsControllerTest, WithoutTheGateSettingRateSendsBothEventsOpensTheStoreAndClicksAtOnce) {
    GateSetting off(false);
    test::GameWorld w;
    SettingsController& s = OpenSettings(w);
    int clicks = Clicks();
    s.RateAsClick();
    const auto& sent = sdk::Analytics::sent();
    // With fewer than two events the unsigned size() - 2 below would wrap round to a huge index.
    ASSERT_GE(sent.size(), 2u);
    EXPECT_EQ(sent[sent.size() - 2], "Click_Rate_before\u0421alculator");
    EXPECT_EQ(sent[sent.size() - 1], "Click_Rate_after\u0421alculator");
    EXPECT_EQ(Device::openedUrls().back(), GlobalController::current->rateUsGameLink());
    EXPECT_EQ(Clicks(), clicks + 1);
    EXPECT_FALSE(CalculatorController::current->СalculatorPanel->activeSelf());
}

// Every control of the menu that leads out of the game (the settings' buttons, the menu's own
// buttons, whatever a promotion adds) opens the gate instead of a link; only the right answer
// opens it. Each button is clicked as the scene built it, its panel opened first.
TEST(SettingsControllerTest, WithEveryLinkGatedNoButtonOfTheMenuOpensALinkWithoutTheGate) {
    GateSetting on(true);
    test::GameWorld w;
    w.EnterMenu();
    // The buttons are gathered before the first click, since a click may change the component list
    // during a walk. Handles go empty when their button is destroyed, and such buttons are
    // skipped.
    std::vector<Handle<Button>> buttons;
    for (auto* c : World::Get().components())
        if (auto* b = dynamic_cast<Button*>(c)) buttons.emplace_back(b);
    // Climbs from the object through its parents, so a key at any depth below the gate's object
    // counts as part of it.
    auto inGate = [](GameObject* o) {
        for (; o; o = o->parent())
            if (o == CalculatorController::current->gameObject()) return true;
        return false;
    };
    int linksSeen = 0;
    for (auto& handle : buttons) {
        Button* b = handle.Get();
        // A pack button starts a level; the gate's own keys are the gate.
        if (!b || b->GetComponent<MenuButtonController>() || inGate(b->gameObject())) continue;
        CalculatorController& gate = *CalculatorController::current;
        // The parents are switched on as well, because an object under an inactive parent stays
        // inactive in the scene.
        for (GameObject* o = b->gameObject(); o; o = o->parent()) o->SetActive(true);
        // Closed in each round, so that a panel found open after the click was opened by this
        // button.
        gate.СalculatorPanel->SetActive(false);
        // The list grows from round to round. If it holds 2 here, the click must leave it at 2 and
        // the right answer must bring it to 3.
        const size_t opened = Device::openedUrls().size();
        b->onClick.Invoke();
        w.world.Step();
        EXPECT_EQ(Device::openedUrls().size(), opened) << b->gameObject()->name() << " opened a link without the gate";
        // A button that opened neither a link nor the gate is done. The others are counted, so the
        // test can't pass without having met a link.
        if (!gate.СalculatorPanel->activeSelf()) continue;
        ++linksSeen;
        AnswerRight(gate);
        EXPECT_EQ(Device::openedUrls().size(), opened + 1) << b->gameObject()->name();
    }
    EXPECT_GE(linksSeen, 2) << "the rate and privacy buttons at least";
}

// No GateSetting is made here, so the gate is expected under the default setting.
TEST(SettingsControllerTest, PrivacyOpensOnlyAfterTheRightAnswer) {
    test::GameWorld w;
    SettingsController& s = OpenSettings(w);
    CalculatorController& gate = *CalculatorController::current;
    s.ClickPrivacy();
    EXPECT_TRUE(gate.СalculatorPanel->activeSelf());
    EXPECT_TRUE(Device::openedUrls().empty());

    // A wrong answer: a new task, the answer cleared, still open.
    int wrong = gate.rightAnswer() == 2 ? 3 : 2;
    gate.NumberEnter(wrong);
    gate.ConfirmAnswer();
    w.world.StepUntil([&] { return !gate.showingWrongAnswer(); });
    EXPECT_TRUE(gate.СalculatorPanel->activeSelf());
    EXPECT_TRUE(gate.ResultPanelText->text.empty());
    EXPECT_TRUE(Device::openedUrls().empty());

    // Read only after the wrong answer, which brought a new task with an answer of its own.
    const std::string answer = std::to_string(gate.rightAnswer());
    for (char digit : answer) gate.NumberEnter(digit - '0');
    gate.ConfirmAnswer();
    ASSERT_EQ(Device::openedUrls().size(), 1u);
    EXPECT_EQ(Device::openedUrls()[0], SettingsController::PrivacyPageAddress());
    // Checks the path by itself, since the line above would follow any change in
    // PrivacyPageAddress.
    EXPECT_NE(Device::openedUrls()[0].find("/index.php/Privacy_Policy"), std::string::npos);
    EXPECT_FALSE(gate.СalculatorPanel->activeSelf());
}
