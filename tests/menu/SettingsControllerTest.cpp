#include <gtest/gtest.h>

#include "app/GlobalController.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/World.h"
#include "engine/device/Device.h"
#include "engine/io/Preferences.h"
#include "menu/CalculatorController.h"
#include "menu/SettingsController.h"
#include "sdk/Analytics.h"
#include "sound/MusicSoundController.h"
#include "tests/support/GameWorld.h"

using namespace engine;
using test::Clicks;

namespace {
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
    EXPECT_EQ(s.soundImage->overrideSprite, s.soundONImage);
    ASSERT_TRUE(music->isPlaying());

    int clicks = Clicks();
    s.SwitchSoundMode();
    EXPECT_EQ(s.soundImage->overrideSprite, s.soundOFFImage);
    EXPECT_FALSE(music->isPlaying());
    EXPECT_EQ(Clicks(), clicks) << "switching off makes no click";
    EXPECT_EQ(Preferences::GetInt("soundMode", -1), 0);

    s.SwitchSoundMode();
    EXPECT_EQ(s.soundImage->overrideSprite, s.soundONImage);
    EXPECT_TRUE(music->isPlaying());
    EXPECT_EQ(Clicks(), clicks + 1);
    EXPECT_EQ(Preferences::GetInt("soundMode", -1), 1);
    EXPECT_TRUE(s.soundImage->sprite) << "the widget's own picture stays";
}

TEST(SettingsControllerTest, RateSendsBothEventsOpensTheStoreAndClicksWithoutTheGate) {
    test::GameWorld w;
    SettingsController& s = OpenSettings(w);
    int clicks = Clicks();
    s.RateAsClick();
    const auto& sent = sdk::Analytics::sent();
    ASSERT_GE(sent.size(), 2u);
    EXPECT_EQ(sent[sent.size() - 2], "Click_Rate_before\u0421alculator");
    EXPECT_EQ(sent[sent.size() - 1], "Click_Rate_after\u0421alculator");
    EXPECT_EQ(Device::openedUrls().back(), GlobalController::current->rateUsGameLink());
    EXPECT_EQ(Clicks(), clicks + 1);
    EXPECT_FALSE(CalculatorController::current->СalculatorPanel->activeSelf());
}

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
    EXPECT_TRUE(gate.СalculatorPanel->activeSelf());
    EXPECT_TRUE(gate.ResultPanelText->text.empty());
    EXPECT_TRUE(Device::openedUrls().empty());

    const std::string answer = std::to_string(gate.rightAnswer());
    for (char digit : answer) gate.NumberEnter(digit - '0');
    gate.ConfirmAnswer();
    ASSERT_EQ(Device::openedUrls().size(), 1u);
    EXPECT_EQ(Device::openedUrls()[0], SettingsController::PrivacyPageAddress());
    EXPECT_NE(Device::openedUrls()[0].find("/index.php/Privacy_Policy"), std::string::npos);
    EXPECT_FALSE(gate.СalculatorPanel->activeSelf());
}
