// Every label of the game's three scenes fits its box in each of the six languages, laid out
// as the renderer lays it out: no line breaks inside a word and nothing leaves its rectangle.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "diagnostics/TestWindow.h"
#include "engine/backend/sdl/Fonts.h"
#include "engine/backend/sdl/TextLayout.h"
#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/device/Device.h"
#include "engine/ui/Text.h"
#include "menu/CalculatorController.h"
#include "menu/MainMenuController.h"
#include "scenes/GameScene.h"
#include "tests/support/GameWorld.h"

using namespace engine;

namespace {
// Every break between two lines of a paragraph falls on a space.
bool BreaksBetweenWords(const std::string& plain, const std::vector<TextLine>& lines) {
    for (size_t i = 0; i + 1 < lines.size(); ++i) {
        const size_t end = lines[i].end;
        if (end >= plain.size()) continue;
        if (plain[end] != ' ' && plain[end] != '\n') return false;
    }
    return true;
}
}  // namespace

// Every label of the start scene (with the log window), the menu (with its panels, the gate
// and the dialogs opened) and a level, in each language, on a full-HD and a smaller screen, on
// the landscape and the upright canvas.
TEST(LabelsTest, EveryLabelOfTheGameFitsItsBoxInEveryLanguage) {
    Fonts fonts;
    int checked = 0;
    for (const char* language : {"en", "fr", "de", "pt", "ru", "es"}) {
        for (int sceneIndex : {0, 1, 2}) {
            // On either canvas: upright, some labels have boxes of their own.
            for (bool upright : {false, true}) {
                test::GameWorld w;
                if (upright) Screen::Set(1080, 1920);
                Device::SetLanguageOverride(std::string(language));
                TestWindow::Ini();
                scenes::StartOptions options;
                options.logWindow = true;
                scenes::SetStartOptions(options);
                if (sceneIndex == 0) {
                    w.Launch();
                } else if (sceneIndex == 1) {
                    w.EnterMenu();
                    CalculatorController::current->SetupAndShowCalculator([] {});
                    MainMenuController::current->InternetNOtFoun();
                    for (auto* c : World::Get().components())
                        if (c->gameObject()->name() == "ExitWindow") c->gameObject()->SetActive(true);
                    w.world.Step();
                } else {
                    w.EnterLevel("Vehicles");
                }
                for (auto* c : World::Get().components()) {
                    auto* text = dynamic_cast<Text*>(c);
                    if (!text || text->text.empty() || !text->shrinkToFit) continue;
                    const Rect r = text->transform()->rect();
                    for (float scale : {1.0f, 2.0f / 3.0f}) {
                        const TextLook look = TextLayout::LookOf(*text, scale);
                        const int rw = static_cast<int>(std::lround(r.width * scale));
                        const int rh = static_cast<int>(std::lround(r.height * scale));
                        const std::string plain = TextLayout::Plain(text->text, look);
                        const TextFit fit = TextLayout::Fit(fonts, plain, look, rw, rh);
                        const std::string where = std::string(language) + (upright ? " upright " : " ") +
                                                  text->gameObject()->name() + " \"" + plain + "\" at scale " +
                                                  std::to_string(scale);
                        EXPECT_FALSE(fit.wordBroken) << where;
                        EXPECT_TRUE(BreaksBetweenWords(plain, fit.lines)) << where;
                        EXPECT_LE(fit.width, rw) << where;
                        EXPECT_LE(fit.height, rh) << where;
                        ++checked;
                    }
                }
            }
        }
    }
    EXPECT_GT(checked, 6 * 2 * 2 * 20);
}
