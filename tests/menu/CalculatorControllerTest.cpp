#include <gtest/gtest.h>

#include <regex>

#include "engine/audio/AudioSource.h"
#include "menu/CalculatorController.h"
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
