#include <gtest/gtest.h>

#include "engine/core/SceneManager.h"

#include <regex>

#include "diagnostics/LogScroll.h"
#include "diagnostics/TestWindow.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "scenes/GameScene.h"
#include "engine/core/Transform.h"
#include "engine/device/EnUs.h"
#include "tests/support/GameWorld.h"
#include "tests/support/Pointer.h"

using namespace engine;

namespace {
// Launches with the log window, as --log-window does.
class TestWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetLocalNowOverride(DateTime{2026, 12, 23, 14, 9, 52});
        TestWindow::Ini();
        scenes::StartOptions options;
        options.logWindow = true;
        scenes::SetStartOptions(options);
        w.Launch();
        window = TestWindow::instance().Get();
        ASSERT_NE(window, nullptr);
        text = window->_main.Get();
        text->text.clear();
    }
    void TearDown() override { SetLocalNowOverride(std::nullopt); }
    int Lines() const {
        int n = 0;
        for (size_t p = text->text.find("\n["); p != std::string::npos; p = text->text.find("\n[", p + 1)) ++n;
        return n;
    }
    test::GameWorld w;
    TestWindow* window = nullptr;
    Text* text = nullptr;
};
}  // namespace

TEST_F(TestWindowTest, ShowsInformationBlackErrorsRedAndNeverWarningsOrAssertions) {
    Log::Warning("careful");
    Log::Assert("asserted");
    EXPECT_TRUE(text->text.empty());
    Log::Info("hello");
    EXPECT_EQ(text->text, "\n[2:09 PM]  <color=#000000ff>hello\n</color>");
    text->text.clear();
    Log::Error("bad");
    EXPECT_EQ(text->text, "\n[2:09 PM]  <color=#ff0000ff>bad\n</color>");
    text->text.clear();
    Log::Exception("boom", "at Level.Start");
    EXPECT_EQ(text->text, "\n[2:09 PM]  <color=#ff0000ff>boom\n-----\nat Level.Start\n------\n</color>");
}

TEST_F(TestWindowTest, EmptiesItselfOnThe201stLineAndAgainOnThe402nd) {
    const int start = TestWindow::currCount();
    ASSERT_EQ(start, 0) << "the window counts from its set-up";
    for (int i = 1; i <= 200; ++i) Log::Info("line " + std::to_string(i));
    EXPECT_EQ(Lines(), 200);
    Log::Info("line 201");
    EXPECT_EQ(Lines(), 1);
    EXPECT_NE(text->text.find("line 201"), std::string::npos);
    for (int i = 202; i <= 401; ++i) Log::Info("line " + std::to_string(i));
    EXPECT_EQ(Lines(), 201);
    Log::Info("line 402");
    EXPECT_EQ(Lines(), 1);
}

TEST_F(TestWindowTest, ClearEmptiesTheTextButNotTheCount) {
    for (int i = 0; i < 150; ++i) Log::Info("x");
    TestWindow::Clear();
    EXPECT_TRUE(text->text.empty());
    for (int i = 0; i < 50; ++i) Log::Info("y");
    EXPECT_EQ(Lines(), 50);
    Log::Info("the 51st");
    EXPECT_EQ(Lines(), 1);
}

TEST_F(TestWindowTest, StartsHiddenAndTheToggleNamesTheState) {
    EXPECT_TRUE(TestWindow::isHide());
    Text* label = window->_hide->gameObject()->GetComponentInChildren<Text>(true);
    EXPECT_EQ(label->text, "hide");
    EXPECT_FALSE(window->_main->gameObject()->activeInHierarchy());
    EXPECT_TRUE(window->_hide->gameObject()->activeInHierarchy());
    test::Tap(w.world, window->_hide->transform()->position().xy(), 2);
    EXPECT_FALSE(TestWindow::isHide());
    EXPECT_EQ(label->text, "show");
    EXPECT_TRUE(window->_main->gameObject()->activeInHierarchy());
    // The window survives scene loads.
    w.world.StepSeconds(0.3);
    EXPECT_EQ(TestWindow::instance().Get(), window);
}

TEST(TestWindowWithoutWindowTest, LinesBeforeTheWindowExistsAreDropped) {
    test::GameWorld w;
    TestWindow::Ini();
    Log::Info("before the window");
    scenes::StartOptions options;
    options.logWindow = true;
    scenes::SetStartOptions(options);
    w.Launch();
    EXPECT_EQ(TestWindow::instance()->_main->text.find("before the window"), std::string::npos);
}

// A drag over the shown window, where the game takes nothing, scrolls the log: every one of its
// lines can be brought into view, with its colour, and new lines leave a scrolled view alone.
TEST_F(TestWindowTest, ADragScrollsTheLogSoEveryLineCanBeRead) {
    // The menu loads first, with whatever lines its start writes; the window's 200 hold those too.
    ASSERT_TRUE(w.world.StepUntil([] { return SceneManager::GetActiveScene().buildIndex == 1; }));
    w.world.Step();
    const int lines = 199 - TestWindow::currCount();
    const std::string last = "line " + std::to_string(lines - 1);
    for (int i = 0; i < lines; ++i) Log::Info("line " + std::to_string(i));
    window->ClickHide();
    w.world.Step();
    auto* scroll = window->GetComponent<LogScroll>();
    ASSERT_NE(scroll, nullptr);
    const std::string& shown = scroll->shown->text;
    EXPECT_NE(shown.find(last), std::string::npos);
    EXPECT_EQ(shown.find("line 0\n"), std::string::npos);

    // Pulling down brings older lines; far enough, the very first. The drags run over the top of
    // the window, where the menu under it takes no pointers.
    const Vector2 top{-400, 400}, low{-400, 270};
    for (int i = 0; i < 200 && shown.find("line 0\n") == std::string::npos; ++i) test::Drag(w.world, top, low, 6, 3);
    EXPECT_NE(shown.find("line 0\n"), std::string::npos);
    EXPECT_EQ(shown.find(last), std::string::npos);
    const auto count = [&](const std::string& what) {
        size_t n = 0;
        for (size_t p = shown.find(what); p != std::string::npos; p = shown.find(what, p + 1)) ++n;
        return n;
    };
    EXPECT_EQ(count("<color="), count("</color>")) << "a line shown from the middle of a colour keeps its colour";

    // New lines do not move a view that was scrolled back.
    const std::string before = shown;
    Log::Info("line 199");  // the 200th: the window keeps every line
    w.world.Step();
    EXPECT_EQ(shown, before);

    // Pushing up returns to the newest lines.
    for (int i = 0; i < 200 && scroll->linesBack() > 0; ++i) test::Drag(w.world, low, top, 6, 3);
    EXPECT_EQ(scroll->linesBack(), 0);
    EXPECT_NE(shown.find("line 199"), std::string::npos);
}

// The window's buttons never stand over a button of the menu or of a level.
TEST_F(TestWindowTest, ItsButtonsStandClearOfEveryButtonOfTheMenuAndTheLevel) {
    const Rect mine[] = {window->_clear->transform()->worldRect(), window->_hide->transform()->worldRect()};
    auto overlaps = [](const Rect& a, const Rect& b) {
        return a.xMin() < b.xMax() && b.xMin() < a.xMax() && a.yMin() < b.yMax() && b.yMin() < a.yMax();
    };
    for (int scene : {1, 2}) {
        if (scene == 1) w.EnterMenu(); else w.EnterLevel();
        for (auto* c : World::Get().components()) {
            auto* button = dynamic_cast<Button*>(c);
            if (!button || button == window->_clear.Get() || button == window->_hide.Get()) continue;
            for (const Rect& r : mine)
                EXPECT_FALSE(overlaps(r, button->transform()->worldRect())) << button->gameObject()->name() << " in scene " << scene;
        }
    }
}
