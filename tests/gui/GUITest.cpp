// The immediate-mode GUI: commands recorded per pass, invisible buttons clicked by pointers.
#include <gtest/gtest.h>

#include "engine/core/Camera.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/gui/GUI.h"
#include "engine/ui/Image.h"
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

namespace {
// The mark of a full-screen card: drawn over the GUI.
struct OverGui : Component {
    bool DrawsOverGUI() const override { return true; }
};
struct Pressed : Component {
    int presses = 0;
    void OnPointerDown(PointerEventData&) override { ++presses; }
};
// A hittable square over a screen rectangle.
Pressed* Square(const char* name, Rect screen) {
    GameObject* o = GameObject::Create(name);
    const float units = 1 / Camera::main().scale();
    o->transform()->SetSize({screen.width * units, screen.height * units});
    const Vector2 centre = GuiScene::At(screen.x + screen.width / 2, screen.y + screen.height / 2);
    o->transform()->SetPosition({centre.x, centre.y, 0});
    o->AddComponent<Image>();
    return o->AddComponent<Pressed>();
}
}  // namespace

// A card drawn over the GUI takes the presses on it, before the GUI's buttons under it and before
// objects later in the hierarchy; beside it, or once it is gone, the button clicks again.
TEST(GUITest, APressOnACardDrawnOverTheGuiIsTheCardsAlone) {
    GuiScene s;
    Pressed* card = Square("Card", {0, 0, 100, 100});  // over the first button's left half
    card->gameObject()->AddComponent<OverGui>();
    Pressed* later = Square("Later", {0, 0, 100, 100});
    s.world.Step();
    Tap(s.world, GuiScene::At(50, 50));
    s.world.Step(2);
    EXPECT_EQ(card->presses, 1);
    EXPECT_EQ(later->presses, 0);
    EXPECT_EQ(s.panel->first + s.panel->second, 0);
    Tap(s.world, GuiScene::At(150, 50));
    s.world.Step(2);
    EXPECT_EQ(s.panel->first, 1);
    card->gameObject()->SetActive(false);
    Tap(s.world, GuiScene::At(50, 50));
    s.world.Step(2);
    EXPECT_EQ(s.panel->first, 2);
    EXPECT_EQ(later->presses, 1);
}
