#include "app/GlobalController.h"
#include "app/Loader.h"
#include "app/ProjectPlugisnsParametersController.h"
#include "diagnostics/FPSDisplay.h"
#include "diagnostics/LogScroll.h"
#include "diagnostics/TestWindow.h"
#include "engine/ui/ScrollRect.h"
#include "scenes/GameScene.h"
#include "scenes/SceneKit.h"

namespace scenes {

namespace {
// The log window: a panel over everything (kept objects are drawn last), hidden at first.
void LogWindow() {
    GameObject* root = Canvas("TestWindow");
    auto* window = root->AddComponent<TestWindow>();
    GameObject* scrollObject = Rect(root, "Scroll", {0, -40}, {1800, 900});
    auto* panel = scrollObject->AddComponent<engine::Image>();
    panel->color = {1, 1, 1, 0.85f};
    panel->raycastTarget = false;  // the game under the window stays playable while a tester reads
    window->_scroll = scrollObject->AddComponent<engine::ScrollRect>();
    // The whole log; what is drawn is the screenful of it that LogScroll puts into "Shown".
    engine::Text* text = Label(scrollObject, "Main", "", 26, {0, 0}, {1760, 880}, engine::Color::Black(),
                               engine::TextAnchor::LowerLeft);
    InPortrait(text->gameObject(), {0, -290}, {1000, 880});
    text->richText = true;
    text->shrinkToFit = false;
    text->SetEnabled(false);
    engine::Text* shown = Label(text->gameObject(), "Shown", "", 26, {0, 0}, {1760, 880}, engine::Color::Black(),
                                engine::TextAnchor::LowerLeft);
    InPortrait(shown->gameObject(), {0, 0}, {1000, 880});
    shown->wrap = false;  // one log line, one line on the screen: the count of lines in view holds
    shown->shrinkToFit = false;
    window->_scroll->content = text->transform();
    window->_main = text;
    auto* scroll = root->AddComponent<LogScroll>();
    scroll->source = text;
    scroll->shown = shown;
    scroll->area = scrollObject->transform();
    scroll->lineHeight = 26 * 1.2f;
    scroll->visibleLines = static_cast<int>(880 / scroll->lineHeight);
    // Under the home button (landscape), in the bottom-right corner (upright): where neither the
    // menu's nor a level's buttons, banner or stencils are. The clear button beside it is shown
    // only with the log, which covers the game anyway.
    window->_hide = TextButton(root, "Hide", "Textures/UI/button_wide", {-850, 320}, {150, 140}, "hide", 40);
    window->_clear = TextButton(root, "Clear", "Textures/UI/button_wide", {-690, 320}, {150, 140}, "clear", 40);
    KeepToScreen(window->_hide->gameObject(), {-1, 1});
    KeepToScreen(window->_clear->gameObject(), {-1, 1});
    InPortrait(window->_hide->gameObject(), {450, -870}, {}, {1, -1});
    InPortrait(window->_clear->gameObject(), {450, -710}, {}, {1, -1});
    // Upright, the log is a column: as many lines, narrower, so a long line is cut sooner.
    InPortrait(scrollObject, {0, -80}, {1040, 1500});
}
}  // namespace

namespace {
StartOptions& Options() {
    static StartOptions options;
    return options;
}
}  // namespace

void SetStartOptions(StartOptions options) { Options() = std::move(options); }

const StartOptions& startOptions() { return Options(); }

void SetLanguageFiles(GlobalController& controller) {
    controller.englishLocalisationTextAssetPath = "Localisation/English";
    controller.frenchLocalisationTextAssetPath = "Localisation/French";
    controller.germanLocalisationTextAssetPath = "Localisation/German";
    controller.portugueseLocalisationTextAssetPath = "Localisation/Portuguese";
    controller.russianLocalisationTextAssetPath = "Localisation/Russian";
    controller.spanishLocalisationTextAssetPath = "Localisation/Spanish";
}

void BuildStartScene(engine::Scene&) {
    const StartOptions& options = startOptions();
    GameObject* app = GameObject::Create("GlobalController");
    auto* global = app->AddComponent<GlobalController>();
    SetLanguageFiles(*global);
    // The store link and the ad ids come from the project parameters file, after the controller's set-up.
    GameObject::Create("ProjectPlugisnsParameters")->AddComponent<ProjectPlugisnsParametersController>()
        ->projectPlugisnsParametersJSONFilePath = "Data/ProjectPlugisnsParameters";
    if (options.addToApp) options.addToApp(*app);

    GameObject::Create("Loader")->AddComponent<Loader>();

    if (options.logWindow) LogWindow();
    if (options.fps) {
        GameObject* overlay = GameObject::Create("FPSDisplay");
        overlay->AddComponent<FPSDisplay>();
        GameObject::DontDestroyOnLoad(overlay);
    }
}

}  // namespace scenes
