// The immediate-mode GUI: commands recorded per pass, invisible buttons clicked by pointers.
#include <gtest/gtest.h>

#include "engine/core/Camera.h"
#include "engine/gui/GUI.h"
#include "tests/support/Pointer.h"
#include "tests/support/TestWorld.h"

using namespace engine;
using namespace engine::test;

namespace {

// Two overlapping buttons and a label; counts what each button reports.
class Panel : public Component {
public:
    int first = 0, second = 0, passes = 0;
    std::string label = "hello";

protected:
    void OnGUI() override {
        ++passes;
        GUIStyle style;
        style.fontSize = 20;
        GUI::Label({10, 10, 300, 30}, label, style);
        if (GUI::Button({0, 0, 200, 100})) ++first;
        if (GUI::Button({100, 0, 200, 100})) ++second;
    }
};

struct GuiScene {
    TestWorld world;
    Handle<Panel> panel;
    GuiScene() {
        world.RegisterScene(0, "Gui", [this](Scene&) { panel = GameObject::Create("Panel")->AddComponent<Panel>(); });
        world.Load(0);
        world.Step();
    }
    // The world point under a screen pixel.
    static Vector2 At(float x, float y) { return Camera::main().ScreenToWorldPoint({x, y, 0}).xy(); }
};

}  // namespace

TEST(GUITest, AButtonClicksOnPressAndReleaseInsideItsRectangle) {
    struct Case {
        const char* what;
        Vector2 press, release;
        int first, second;
    };
    for (Case c : {Case{"inside the first only", {50, 50}, {60, 50}, 1, 0},
                   Case{"where both lie: the first takes it", {150, 50}, {150, 50}, 1, 0},
                   Case{"inside the second only", {250, 50}, {250, 50}, 0, 1},
                   Case{"released outside", {50, 50}, {50, 150}, 0, 0}, Case{"pressed outside", {50, 150}, {50, 50}, 0, 0}}) {
        GuiScene s;
        Press(s.world, GuiScene::At(c.press.x, c.press.y));
        EXPECT_EQ(s.panel->first + s.panel->second, 0) << c.what;  // a press alone is no click
        Release(s.world, GuiScene::At(c.release.x, c.release.y));
        s.world.Step(3);  // reported once, in one pass
        EXPECT_EQ(s.panel->first, c.first) << c.what;
        EXPECT_EQ(s.panel->second, c.second) << c.what;
    }
}

TEST(GUITest, APressAndReleaseInOneFrameStillClicks) {
    GuiScene s;
    EventSystem::Get().QueueDown(-1, {20, 20});
    EventSystem::Get().QueueUp(-1, {20, 20});
    s.world.Step();
    EXPECT_EQ(s.panel->first, 1);
}

TEST(GUITest, CommandsHoldTheLatestPassOnly) {
    GuiScene s;
    s.world.Step(2);
    ASSERT_EQ(GUI::commands().size(), 1u);
    EXPECT_EQ(GUI::commands()[0].kind, GUI::Command::Kind::Label);
    EXPECT_EQ(GUI::commands()[0].text, "hello");
    EXPECT_EQ(GUI::commands()[0].rect, (Rect{10, 10, 300, 30}));
    s.panel->gameObject()->SetActive(false);
    s.world.Step();
    EXPECT_TRUE(GUI::commands().empty());
    GUI::DrawTexture({0, 0, 10, 10}, nullptr);  // no texture: nothing to draw
    EXPECT_TRUE(GUI::commands().empty());
}
