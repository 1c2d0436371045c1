#include <gtest/gtest.h>

#include <regex>

#include "engine/audio/AudioSource.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/time/Time.h"

#include <cmath>
#include "scenes/Templates.h"
#include "engine/core/World.h"
#include "engine/device/Device.h"
#include "menu/CalculatorController.h"
#include "promotion/InterstitialBannerController.h"
#include "tests/support/GameWorld.h"

using namespace engine;
using test::Clicks;


TEST(CalculatorControllerTest, TasksAddTwoDigitsFromOneToNine) {
    test::GameWorld w;
    w.EnterMenu();
    CalculatorController& gate = *CalculatorController::current;
    const std::regex form(R"(([1-9]) \+ ([1-9]) =)");
    for (int i = 0; i < 200; ++i) {
        gate.GenerateTask();
        std::smatch m;
        ASSERT_TRUE(std::regex_match(gate.TaskText->text, m, form)) << gate.TaskText->text;
        EXPECT_EQ(std::stoi(m[1]) + std::stoi(m[2]), gate.rightAnswer());
    }
}

TEST(CalculatorControllerTest, KeysTakeAtMostTwoDigitsAndEveryKeyClicks) {
    test::GameWorld w;
    w.EnterMenu();
    CalculatorController& gate = *CalculatorController::current;
    gate.SetupAndShowCalculator([] {});
    int clicks = Clicks();
    gate.NumberEnter(1);
    gate.NumberEnter(2);
    gate.NumberEnter(3);
    EXPECT_EQ(gate.ResultPanelText->text, "12");
    EXPECT_EQ(Clicks(), clicks + 3);
}

TEST(CalculatorControllerTest, TheRightAnswerRunsTheActionOnceBeforeThePanelCloses) {
    test::GameWorld w;
    w.EnterMenu();
    CalculatorController& gate = *CalculatorController::current;
    int runs = 0;
    bool openWhileRunning = false;
    gate.SetupAndShowCalculator([&] {
        ++runs;
        openWhileRunning = gate.СalculatorPanel->activeSelf();
    });
    // A leading zero is allowed: 0 then the answer's digit reads as the answer.
    if (gate.rightAnswer() < 10) {
        gate.NumberEnter(0);
        gate.NumberEnter(gate.rightAnswer());
    } else {
        gate.NumberEnter(gate.rightAnswer() / 10);
        gate.NumberEnter(gate.rightAnswer() % 10);
    }
    int clicks = Clicks();
    gate.ConfirmAnswer();
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(openWhileRunning);
    EXPECT_FALSE(gate.СalculatorPanel->activeSelf());
    EXPECT_EQ(Clicks(), clicks + 1);
}

TEST(CalculatorControllerTest, ConfirmingAnEmptyAnswerChangesNothingAndLogsAnError) {
    test::GameWorld w;
    w.EnterMenu();
    CalculatorController& gate = *CalculatorController::current;
    int runs = 0;
    gate.SetupAndShowCalculator([&] { ++runs; });
    const std::string task = gate.TaskText->text;
    int clicks = Clicks();
    gate.ConfirmAnswer();
    EXPECT_EQ(gate.TaskText->text, task);
    EXPECT_TRUE(gate.ResultPanelText->text.empty());
    EXPECT_TRUE(gate.СalculatorPanel->activeSelf());
    EXPECT_EQ(runs, 0);
    EXPECT_EQ(Clicks(), clicks);
    EXPECT_EQ(w.world.Count(LogType::Error), 1);
}

TEST(CalculatorControllerTest, DeleteTakesBackADigitAndAWrongAnswerShakesTheBoxBeforeTheNewTask) {
    test::GameWorld w;
    w.EnterMenu();
    CalculatorController& gate = *CalculatorController::current;
    int runs = 0;
    gate.SetupAndShowCalculator([&] { ++runs; });
    int clicks = Clicks();
    gate.DeleteNumber();  // nothing to take back
    gate.NumberEnter(1);
    gate.NumberEnter(7);
    gate.DeleteNumber();
    EXPECT_EQ(gate.ResultPanelText->text, "1");
    EXPECT_EQ(Clicks(), clicks + 4);

    gate.DeleteNumber();
    gate.NumberEnter(gate.rightAnswer() == 2 ? 3 : 2);
    const std::string wrong = gate.ResultPanelText->text;
    const float restX = gate.answerBox->localPosition.x;
    gate.ConfirmAnswer();
    // The wrong answer stays on show while the box shakes; keys wait for the new task.
    float furthest = 0;
    int frames = 0;
    while (gate.showingWrongAnswer() && frames < 600) {
        EXPECT_EQ(gate.ResultPanelText->text, wrong);
        furthest = std::max(furthest, std::fabs(gate.answerBox->localPosition.x - restX));
        gate.NumberEnter(5);
        w.world.Step();
        ++frames;
    }
    EXPECT_GT(furthest, 5.0f);
    EXPECT_NEAR(frames * test::TestWorld::kFrame, gate.wrongShakeTime, 0.05);
    EXPECT_FLOAT_EQ(gate.answerBox->localPosition.x, restX);
    EXPECT_TRUE(gate.ResultPanelText->text.empty());
    EXPECT_TRUE(gate.СalculatorPanel->activeSelf());
    EXPECT_EQ(runs, 0);
}

TEST(CalculatorControllerTest, TheShakeRunsOnRealTimeSoAPausedGameStillGetsItsNewTask) {
    test::GameWorld w;
    w.EnterMenu();
    CalculatorController& gate = *CalculatorController::current;
    gate.SetupAndShowCalculator([] {});
    Time::SetTimeScale(0);
    gate.NumberEnter(gate.rightAnswer() == 2 ? 3 : 2);
    gate.ConfirmAnswer();
    EXPECT_TRUE(w.world.StepUntil([&] { return !gate.showingWrongAnswer(); }, 120));
    Time::SetTimeScale(1);
}

// A link opened where no gate stands (a promotion over a level) gets a gate made on the spot,
// drawn over everything the scene holds.
TEST(CalculatorControllerTest, AnOutsideLinkInALevelGetsAGateOnTopOfTheScene) {
    test::GameWorld w;
    w.EnterLevel();
    EXPECT_FALSE(CalculatorController::current);
    GameObject::Create("AnOverlayMadeLater");
    int runs = 0;
    EXPECT_TRUE(CalculatorController::OpenOutsideLink([&] { ++runs; }));
    ASSERT_TRUE(CalculatorController::current);
    CalculatorController& gate = *CalculatorController::current;
    EXPECT_TRUE(gate.СalculatorPanel->activeInHierarchy());
    EXPECT_EQ(gate.gameObject()->scene()->roots().back().get(), gate.gameObject());
    w.world.Step();
    for (char digit : std::to_string(gate.rightAnswer())) gate.NumberEnter(digit - '0');
    gate.ConfirmAnswer();
    EXPECT_EQ(runs, 1);
}

// The full-screen promotion over a level (the game paused under it): a tap on its picture opens
// the gate over it, and only the right answer opens the promotion's link.
TEST(CalculatorControllerTest, TheFullScreenPromotionsLinkWaitsForTheGate) {
    ASSERT_TRUE(CalculatorController::gateAllLinks) << "the build's default";
    test::GameWorld w;
    w.EnterLevel();
    GameObject* overlay = Instantiate(scenes::InterstitialBannerPrefab());
    ASSERT_NE(overlay, nullptr);
    auto* promotion = overlay->GetComponent<InterstitialBannerController>();
    ASSERT_NE(promotion, nullptr);
    promotion->ini();  // the default picture and link
    w.world.Step();
    const size_t opened = Device::openedUrls().size();
    promotion->click();
    w.world.Step();
    EXPECT_EQ(Device::openedUrls().size(), opened);
    ASSERT_TRUE(CalculatorController::current);
    CalculatorController& gate = *CalculatorController::current;
    EXPECT_TRUE(gate.СalculatorPanel->activeInHierarchy());
    EXPECT_EQ(gate.gameObject()->scene()->roots().back().get(), gate.gameObject()) << "over the promotion";
    for (char digit : std::to_string(gate.rightAnswer())) gate.NumberEnter(digit - '0');
    gate.ConfirmAnswer();
    EXPECT_EQ(Device::openedUrls().size(), opened + 1);
}
