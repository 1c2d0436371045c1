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
#include "engine/ui/Image.h"
#include "engine/ui/SceneDraw.h"
#include "promotion/InterstitialBannerController.h"
#include "sdk/AdNetworkInternal.h"
#include "tests/support/GameWorld.h"
#include "tests/support/Pointer.h"

using namespace engine;
using test::Clicks;
using test::GateSetting;


TEST(CalculatorControllerTest, EveryLinkWaitsForTheGateAsTheBuildSays) {
    EXPECT_EQ(CalculatorController::gateAllLinks, SM_GATE_ALL_LINKS_BUILD != 0);
}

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

namespace {

// The draw list as the renderer makes it: what lies under the GUI, the GUI's commands (at
// guiAt), then what is drawn over it.
struct Drawn {
    std::vector<DrawItem> items;
    int guiAt = 0;
};
Drawn DrawnNow() {
    struct NoText : TextMeasure {
        MeasuredText MeasureRun(uint64_t, const std::string&, const TextRunStyle&, int, int) override { return {}; }
        MeasuredText MeasureLabel(const std::string&, const TextRunStyle&, int, int) override { return {}; }
    } measure;
    DrawList list;
    std::vector<DrawItem> overGui;
    SceneDraw::Build(list, measure, Color::Black(), overGui);
    Drawn drawn{list.items, static_cast<int>(list.items.size())};
    drawn.items.insert(drawn.items.end(), overGui.begin(), overGui.end());
    return drawn;
}

// Where in the drawing order an object's image is drawn (its picture, or its plain rectangle);
// -1 if nowhere.
int DrawnAt(const Drawn& drawn, const GameObject& object) {
    auto* image = object.GetComponent<Image>();
    if (!image) return -1;
    const ScreenQuad quad = SceneDraw::ScreenQuadOf(*object.transform(), object.transform()->rect());
    for (size_t i = 0; i < drawn.items.size(); ++i) {
        const DrawItem& item = drawn.items[i];
        if (image->activeSprite() ? item.texture == image->activeSprite()->texture
                                  : item.kind == DrawItem::Kind::Fill && item.quad == quad)
            return static_cast<int>(i);
    }
    return -1;
}

Vector2 CentreOf(const GameObject& o) {
    const Transform* t = o.transform();
    return t->TransformPoint({t->rect().center().x, t->rect().center().y, 0}).xy();
}

GameObject* Child(const GameObject& o, const std::string& name) {
    Transform* t = o.transform()->Find(name);
    return t ? t->gameObject() : nullptr;
}

// Types the gate's answer on its keys and confirms it, all through the pointer path.
void TapTheRightAnswer(test::GameWorld& w, CalculatorController& gate) {
    GameObject& panel = *gate.СalculatorPanel;
    for (char digit : std::to_string(gate.rightAnswer()))
        test::Tap(w.world, CentreOf(*Child(panel, std::string("Key") + digit)), 4);
    test::Tap(w.world, CentreOf(*Child(panel, "ConfirmButton")), 4);
}

}  // namespace

// The full-screen promotion (the game paused under it) over the menu, whose gate was built before
// it, and over a level, which makes its gate on the spot: a tap on the picture opens the gate over
// the promotion, drawn over it and over the GUI; a tap where the promotion's close button stands
// reaches the gate, not the promotion; the gate's keys take taps, and the right answer opens the
// promotion's link. The promotion stays up, paused, until it is closed.
TEST(CalculatorControllerTest, AGateOpenedFromTheFullScreenPromotionIsInFrontAndTakesEveryTap) {
    GateSetting on(true);
    for (bool inMenu : {true, false}) {
        SCOPED_TRACE(inMenu ? "menu" : "level");
        test::GameWorld w;
        if (inMenu)
            w.EnterMenu();
        else
            w.EnterLevel();
        GameObject* overlay = InterstitialBannerController::ShowFromTemplate(scenes::InterstitialBannerPrefab());
        ASSERT_NE(overlay, nullptr);
        auto* promotion = overlay->GetComponent<InterstitialBannerController>();
        const Handle<GameObject> shown = overlay;
        w.world.Step(2);
        const size_t opened = Device::openedUrls().size();
        test::Tap(w.world, CentreOf(*promotion->image->gameObject()), 4);
        EXPECT_EQ(Device::openedUrls().size(), opened) << "not before the right answer";
        ASSERT_TRUE(CalculatorController::current);
        CalculatorController& gate = *CalculatorController::current;
        ASSERT_TRUE(gate.СalculatorPanel->activeInHierarchy());
        ASSERT_TRUE(promotion->closeBtn->activeSelf()) << "the tap showed the close button";

        const Drawn drawn = DrawnNow();
        const int picture = DrawnAt(drawn, *promotion->image->gameObject());
        const int panel = DrawnAt(drawn, *Child(*gate.СalculatorPanel, "Panel"));
        ASSERT_GE(picture, 0);
        EXPECT_GT(panel, picture) << "the gate's panel over the promotion";
        EXPECT_GT(panel, DrawnAt(drawn, *promotion->closeBtn)) << "and over its close button";
        EXPECT_GE(panel, drawn.guiAt) << "and over the GUI";

        test::Tap(w.world, CentreOf(*promotion->closeBtn), 4);
        ASSERT_TRUE(shown && !shown->pendingDestroy()) << "the promotion stays up while the gate is open";
        EXPECT_EQ(Time::timeScale(), 0.0f);
        TapTheRightAnswer(w, gate);
        ASSERT_EQ(Device::openedUrls().size(), opened + 1);
        EXPECT_EQ(Device::openedUrls().back(), promotion->url);
        EXPECT_FALSE(gate.СalculatorPanel->activeInHierarchy());
        EXPECT_EQ(Time::timeScale(), 0.0f) << "still paused under the promotion";
        test::Tap(w.world, CentreOf(*promotion->closeBtn), 4);
        w.world.Step();
        EXPECT_EQ(Time::timeScale(), 1.0f) << "closed by its own button once the gate is gone";
    }
}

// A gate opened while a test ad of the network stand-ins is up (the ad is kept across scenes, so
// it comes after the scene in every list) is still drawn over it and takes the taps on its keys.
TEST(CalculatorControllerTest, AGateIsInFrontOfAFullScreenTestAdToo) {
    GateSetting on(true);
    test::GameWorld w;
    w.EnterMenu();
    sdk::FullScreenSpec spec;
    spec.title = "Test ad";
    GameObject* ad = sdk::internal::ShowFullScreen(std::move(spec));
    ASSERT_NE(ad, nullptr);
    w.world.Step();
    int runs = 0;
    ASSERT_TRUE(CalculatorController::OpenOutsideLink([&] { ++runs; }));
    CalculatorController& gate = *CalculatorController::current;
    w.world.Step();
    const Drawn drawn = DrawnNow();
    const int card = DrawnAt(drawn, *Child(*ad, "Card"));
    ASSERT_GE(card, 0);
    EXPECT_GT(DrawnAt(drawn, *Child(*gate.СalculatorPanel, "Panel")), card);
    TapTheRightAnswer(w, gate);
    EXPECT_EQ(runs, 1);
}
