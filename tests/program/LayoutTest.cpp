// Every screen of the game on every shape of screen, in every language: nothing a finger can
// tap overlaps anything else it can tap, everything tappable and every caption is on the screen
// and no caption is under a button, and every button is at least 48 density-independent pixels
// (9 mm) in both directions. Built in the test world (no window), one world per case.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "diagnostics/TestWindow.h"
#include "engine/core/Camera.h"
#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/device/Device.h"
#include "engine/gui/GUI.h"
#include "engine/ui/Button.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "game/ItemController.h"
#include "menu/CalculatorController.h"
#include "menu/MainMenuController.h"
#include "menu/SettingsController.h"
#include "promotion/BannerController.h"
#include "promotion/InterstitialBannerController.h"
#include "scenes/GameScene.h"
#include "scenes/Templates.h"
#include "sdk/AdNetwork.h"
#include "sdk/AdNetworkInternal.h"
#include "tests/support/GameWorld.h"

using namespace engine;

namespace {

struct ScreenCase {
    int width, height;
    float dpi;
    const char* name;
};
// 390 x 844 points at three pixels a point is the smallest phone the game is laid out for.
const ScreenCase kScreens[] = {{1170, 2532, 480, "390x844@3"}, {720, 1280, 160, "720x1280"}, {768, 1024, 160, "768x1024"},
                               {1024, 768, 160, "1024x768"},   {1280, 720, 160, "1280x720"}, {800, 480, 160, "800x480"},
                               {2560, 1080, 160, "2560x1080"}};
const char* const kLanguages[] = {"en", "fr", "de", "pt", "ru", "es"};

// A world rectangle in screen pixels (x, y of the top-left corner).
Rect OnScreen(const Rect& w) {
    const Camera& cam = Camera::main();
    const Vector3 tl = cam.WorldToScreenPoint({w.xMin(), w.yMax(), 0});
    const float s = cam.scale();
    return {tl.x, tl.y, w.width * s, w.height * s};
}

Rect Intersect(const Rect& a, const Rect& b) {
    const float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    const float x1 = std::min(a.xMax(), b.xMax()), y1 = std::min(a.yMax(), b.yMax());
    return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

// Overlap of more than a pixel each way (edges that touch are not an overlap).
bool Overlap(const Rect& a, const Rect& b) {
    const Rect i = Intersect(a, b);
    return i.width > 1 && i.height > 1;
}

bool Inside(const Rect& r, const Rect& screen) {
    return r.x >= screen.x - 1 && r.y >= screen.y - 1 && r.xMax() <= screen.xMax() + 1 && r.yMax() <= screen.yMax() + 1;
}

bool IsAncestor(const GameObject* a, const GameObject* b) {
    for (const GameObject* p = b; p; p = p->parent())
        if (p == a) return true;
    return false;
}

// The scroll view an object scrolls in, if any.
const ScrollRect* ScrolledBy(const GameObject* o) {
    for (const GameObject* p = o->parent(); p; p = p->parent())
        if (auto* s = p->GetComponent<ScrollRect>()) return s;
    return nullptr;
}

struct Tappable {
    const GameObject* object;  // none for the banner strip, drawn by the immediate-mode GUI
    std::string name;
    Rect rect;       // screen pixels, what a finger can reach of it
    bool button;     // a button (the size rule); pictures of the tray are not
    bool scrolled;   // a card of the carousel, cut by its view
};

struct Layout {
    std::vector<Tappable> tappables;
    std::vector<std::pair<const Text*, Rect>> captions;
};

// What a finger can reach, under `scope` (the open panel, or everything).
Layout Collect(const std::function<bool(const GameObject&)>& inScope, bool withBanner) {
    Layout out;
    const Rect screen{0, 0, static_cast<float>(Screen::width()), static_cast<float>(Screen::height())};
    for (Component* c : World::Get().components()) {
        GameObject* o = c->gameObject();
        if (!o->activeInHierarchy() || !inScope(*o)) continue;
        const ScrollRect* scroll = ScrolledBy(o);
        Rect r = OnScreen(o->transform()->worldRect());
        if (scroll) r = Intersect(r, Intersect(OnScreen(scroll->transform()->worldRect()), screen));
        if (auto* b = dynamic_cast<Button*>(c)) {
            if (!b->enabled() || !b->interactable) continue;
            if (scroll && (r.width < 1 || r.height < 1)) continue;  // scrolled out of view
            out.tappables.push_back({o, o->name(), r, true, scroll != nullptr});
        } else if (auto* item = dynamic_cast<ItemController*>(c)) {
            if (item->InFunMode() || !item->itemImageObject) continue;
            out.tappables.push_back({o, o->name(), OnScreen(item->itemImageObject->transform()->worldRect()), false, false});
        } else if (auto* text = dynamic_cast<Text*>(c)) {
            if (!text->enabled() || text->text.empty()) continue;
            // A caption of a card the carousel has only half in view scrolls in with its card.
            const Rect whole = OnScreen(o->transform()->worldRect());
            if (scroll && (r.width < whole.width - 1 || r.height < whole.height - 1)) continue;
            out.captions.push_back({text, whole});
        }
    }
    if (withBanner)
        if (BannerController* strip = BannerController::instance.Get(); strip && strip->showBanner && strip->texture)
            out.tappables.push_back({nullptr, "banner strip", strip->rect, false, false});
    return out;
}

void Check(const Layout& layout, const std::string& where) {
    const Rect screen{0, 0, static_cast<float>(Screen::width()), static_cast<float>(Screen::height())};
    const float dpPerPixel = 160.0f / Screen::dpi();
    const auto& t = layout.tappables;
    EXPECT_FALSE(t.empty()) << where;
    for (size_t i = 0; i < t.size(); ++i) {
        EXPECT_TRUE(Inside(t[i].rect, screen)) << where << ": " << t[i].name << " off the screen";
        if (t[i].button && !t[i].scrolled) {
            EXPECT_GE(std::min(t[i].rect.width, t[i].rect.height) * dpPerPixel, 48 - 0.5f)
                << where << ": " << t[i].name << " " << t[i].rect.width * dpPerPixel << " x " << t[i].rect.height * dpPerPixel << " dp";
        }
        for (size_t j = i + 1; j < t.size(); ++j) {
            // A button on a button (the close button on the promotion's picture) takes the press itself.
            if (t[i].object && t[j].object && (IsAncestor(t[i].object, t[j].object) || IsAncestor(t[j].object, t[i].object)))
                continue;
            EXPECT_FALSE(Overlap(t[i].rect, t[j].rect)) << where << ": " << t[i].name << " overlaps " << t[j].name;
        }
    }
    for (const auto& [text, r] : layout.captions) {
        const std::string name = text->gameObject()->name();
        EXPECT_TRUE(Inside(r, screen)) << where << ": caption " << name << " off the screen";
        for (const Tappable& tap : t) {
            if (tap.object && IsAncestor(tap.object, text->gameObject())) continue;
            EXPECT_FALSE(Overlap(r, tap.rect)) << where << ": caption " << name << " under " << tap.name;
        }
    }
}

GameObject* Named(const std::string& name) {
    for (auto* c : World::Get().components())
        if (c->gameObject()->name() == name) return c->gameObject();
    return nullptr;
}

std::function<bool(const GameObject&)> Under(const GameObject* root) {
    return [root](const GameObject& o) { return IsAncestor(root, &o); };
}

enum class Screenful { Menu, MenuStepped, Level, Settings, Gate, Exit, Promotion, TestAd, TestVideo };

void CheckEverywhere(Screenful scene, const char* sceneName) {
    for (const ScreenCase& s : kScreens)
        for (const char* language : kLanguages) {
            test::GameWorld w;
            Screen::Set(s.width, s.height);
            Screen::SetDpi(s.dpi);
            Device::SetLanguageOverride(std::string(language));
            TestWindow::Ini();
            scenes::StartOptions options;
            options.logWindow = true;
            scenes::SetStartOptions(options);
            const std::string where = std::string(sceneName) + " " + s.name + " " + language;
            if (scene == Screenful::Level || scene == Screenful::Promotion) w.EnterLevel("Vehicles");
            else w.EnterMenu();
            // The strip shows our own banner (a network banner is not the game's to lay out).
            if (BannerController* strip = BannerController::instance.Get()) strip->Ini(nullptr, "");
            w.world.Step();
            std::function<bool(const GameObject&)> all = [](const GameObject&) { return true; };
            switch (scene) {
                case Screenful::Menu: Check(Collect(all, true), where); break;
                case Screenful::MenuStepped: {
                    // One step along: the more-games button and the arrows stay clear of every card.
                    Named("RightArrowButton")->GetComponent<Button>()->onClick.Invoke();
                    w.world.StepSeconds(1);
                    Check(Collect(all, true), where);
                    break;
                }
                case Screenful::Level: Check(Collect(all, true), where); break;
                case Screenful::Settings:
                case Screenful::Exit: {
                    // Only the open panel is in reach: its veil takes every other tap.
                    GameObject* panel = Named(scene == Screenful::Settings ? "SettingsPanel" : "ExitWindow");
                    panel->SetActive(true);
                    w.world.Step();
                    Check(Collect(Under(panel), false), where);
                    break;
                }
                case Screenful::Gate: {
                    CalculatorController::current->SetupAndShowCalculator([] {});
                    w.world.Step();
                    Check(Collect(Under(CalculatorController::current->СalculatorPanel.Get()), false), where);
                    break;
                }
                case Screenful::Promotion: {
                    GameObject* overlay = InterstitialBannerController::ShowFromTemplate(scenes::InterstitialBannerPrefab());
                    w.world.StepSeconds(3.5);
                    ASSERT_TRUE(overlay);
                    Check(Collect(Under(overlay), false), where);
                    break;
                }
                case Screenful::TestAd:
                case Screenful::TestVideo: {
                    // The test networks' creatives, once their close (or skip) button is there.
                    GameObject* ad = sdk::internal::ShowFullScreen({"Test ad", "a stand-in", scene == Screenful::TestVideo, {}, {}});
                    w.world.StepSeconds(sdk::AdNetwork::kCloseDelay + 0.2);
                    Check(Collect(Under(ad), false), where);
                    break;
                }
            }
        }
}

}  // namespace

TEST(LayoutTest, Menu) { CheckEverywhere(Screenful::Menu, "menu"); }
TEST(LayoutTest, MenuOneStepAlong) { CheckEverywhere(Screenful::MenuStepped, "menu, one step along"); }
TEST(LayoutTest, Level) { CheckEverywhere(Screenful::Level, "level"); }
TEST(LayoutTest, Settings) { CheckEverywhere(Screenful::Settings, "settings"); }
TEST(LayoutTest, ParentalGate) { CheckEverywhere(Screenful::Gate, "gate"); }
TEST(LayoutTest, ExitDialog) { CheckEverywhere(Screenful::Exit, "exit dialog"); }
TEST(LayoutTest, FullScreenPromotion) { CheckEverywhere(Screenful::Promotion, "promotion"); }
TEST(LayoutTest, TestNetworksCreatives) {
    CheckEverywhere(Screenful::TestAd, "test interstitial");
    CheckEverywhere(Screenful::TestVideo, "test video");
}

// The maker's own banner strip says it is an advertisement, in the game's language, inside the
// picture; a turn of the screen moves the picture and its tap with the slot at once.
TEST(LayoutTest, TheOwnBannerIsMarkedAsAnAdAndFollowsATurn) {
    struct Case {
        const char* language;
        const char* mark;
    };
    for (const Case& c : {Case{"en", "Ad"}, Case{"fr", "Pub"}, Case{"ru", "Реклама"}}) {
        test::GameWorld w;
        Device::SetLanguageOverride(std::string(c.language));
        w.EnterLevel();
        BannerController* strip = BannerController::instance.Get();
        ASSERT_TRUE(strip);
        strip->Ini(nullptr, "");
        for (auto [width, height] : {std::pair{1280, 720}, std::pair{720, 1280}}) {
            Screen::Set(width, height);
            w.world.Step(2);
            const Rect slot = BannerController::GetScreenCoordinates(strip->transform());
            EXPECT_NEAR(strip->rect.x, slot.x, 0.5f) << c.language << " " << width;
            EXPECT_NEAR(strip->rect.width, slot.width, 0.5f);
            bool marked = false;
            for (auto& command : GUI::commands())
                if (command.kind == GUI::Command::Kind::Label && command.text == c.mark) {
                    marked = true;
                    const Rect r = command.rect;
                    EXPECT_TRUE(r.x >= strip->rect.x && r.xMax() <= strip->rect.xMax() + 0.5f && r.y >= strip->rect.y &&
                                r.yMax() <= strip->rect.yMax() + 0.5f)
                        << "the mark is on the picture";
                }
            EXPECT_TRUE(marked) << c.language << " " << width;
        }
    }
}

// The menu keeps its card when the screen turns: the card in the middle before is in the middle after.
TEST(LayoutTest, TheMenuKeepsItsCardAcrossATurn) {
    test::GameWorld w;
    Screen::Set(1280, 720);
    w.EnterMenu();
    GameObject* right = Named("RightArrowButton");
    for (int i = 0; i < 2; ++i) {
        right->GetComponent<Button>()->onClick.Invoke();
        w.world.StepSeconds(1);
    }
    // The card nearest the screen's middle.
    auto middleCard = [] {
        const GameObject* best = nullptr;
        float nearest = 1e9f;
        for (auto* c : World::Get().components())
            if (c->TypeName() == "MenuButtonController" || c->gameObject()->name() == "MenuButton(Clone)") {
                const float x = std::abs(c->transform()->position().x);
                if (x < nearest) nearest = x, best = c->gameObject();
            }
        return std::pair{best, nearest};
    };
    const auto [before, offBefore] = middleCard();
    ASSERT_TRUE(before);
    EXPECT_LT(offBefore, 5);
    for (auto [width, height] : {std::pair{390, 844}, std::pair{1280, 720}, std::pair{768, 1024}}) {
        Screen::Set(width, height);
        w.world.Step(3);
        const auto [after, off] = middleCard();
        EXPECT_EQ(after, before) << width << "x" << height;
        EXPECT_LT(off, 5) << width << "x" << height;
    }
}
