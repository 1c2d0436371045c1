#include <string>

#include "app/BackKeyListener.h"
#include "engine/core/Transform.h"
#include "engine/io/Resources.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/ScreenFit.h"
#include "engine/ui/ScrollRect.h"
#include "menu/CalculatorController.h"
#include "menu/CarouselLayout.h"
#include "menu/ExitWindow.h"
#include "menu/MainMenuController.h"
#include "menu/MenuScrollController.h"
#include "menu/SettingsController.h"
#include "promotion/MoreGamesButton.h"
#include "scenes/GameScene.h"
#include "scenes/SceneKit.h"
#include "scenes/Templates.h"
#include "sound/MusicSoundController.h"

namespace scenes {

namespace {
constexpr engine::Color kInk{0.25f, 0.2f, 0.38f, 1};
constexpr float kCardSize = 600;  // the pack buttons' side (see MenuButtonPrefab)
// Between two cards: in landscape room for the arrows beside the middle card, never on a
// neighbour; upright the arrows stand under the card, and the neighbours peek in at the edges.
constexpr float kCardGap = 200;
constexpr float kPortraitCardGap = 80;

// A full-screen veil that takes every tap meant for what lies under a panel, on the whole
// screen, beyond the canvas too.
void Veil(GameObject* panel, float alpha) {
    auto* veil = panel->AddComponent<engine::Image>();
    veil->color = {0.1f, 0.08f, 0.18f, alpha};
    panel->AddComponent<engine::ScreenFill>();
}

// The picture under everything and the title, clear of the banner slot in the corner above it.
void Backdrop(GameObject* canvas, MainMenuController* menu) {
    engine::Image* background = Picture(canvas, "Background", "Textures/Backgrounds/Menu/menu", {0, 0}, {1920, 1080});
    background->raycastTarget = false;
    background->gameObject()->AddComponent<engine::ScreenFill>()->keepAspect = true;  // no bars on any screen
    menu->CongratulationText = Label(canvas, "CongratulationText", "", 84, {0, 380}, {1200, 140}, kInk);
    InPortrait(menu->CongratulationText->gameObject(), {0, 560}, {1000, 160});
}

// The pack carousel: one big picture button per pack, stepped with the arrows. The row spans
// the whole screen, so a card is cut off only by the screen's own edge, and sits in the middle
// of the space under the title; the end cards can stand in the middle.
void PackCarousel(GameObject* canvas) {
    constexpr float kRowY = -60;
    GameObject* view = Rect(canvas, "PackScrollView", {0, kRowY}, {1920, 620});
    InPortrait(view, {0, 0});
    view->SetTag("PackCarousel");
    auto* viewImage = view->AddComponent<engine::Image>();
    viewImage->color = {1, 1, 1, 0};  // catches drags between the cards
    auto* scroll = view->AddComponent<engine::ScrollRect>();
    GameObject* content = Rect(view, "Content", {-960, 0}, {1920, 600});
    content->transform()->pivot = {0, 0.5f};  // grows to the right from the view's left edge
    auto* layout = content->AddComponent<engine::HorizontalLayoutGroup>();
    scroll->content = content->transform();
    auto* carousel = view->AddComponent<MenuScrollController>();
    carousel->contentTransform = content->transform();
    carousel->menuButtonPrefab = MenuButtonPrefab();
    carousel->gamesButtonsParamsPath = "Data/Packs";
    carousel->menuButtonsImagesPath = "Textures/MenuButtons";
    // Said in place of the cards when no pack of the list can be played.
    carousel->noPacksText = Label(view, "NoPacksText", "", 56, {0, 0}, {1400, 300}, kInk);
    carousel->noPacksText->gameObject()->SetActive(false);
    auto* row = view->AddComponent<CarouselLayout>();
    row->cardSize = kCardSize;
    row->cardGap = kCardGap;
    row->portraitCardGap = kPortraitCardGap;
    row->scroll = scroll;
    row->layout = layout;
    row->carousel = carousel;
    row->SetRow(1920);
    auto* fill = view->AddComponent<engine::ScreenFill>();
    fill->fillHeight = false;
    fill->portraitBase = engine::Vector2{1080, 620};  // so a turn lays the row out again
    row->Connect(*fill);

    engine::Handle<MenuScrollController> carouselHandle = carousel;
    const float arrowX = kCardSize * 0.5f + (kCardGap - 160) * 0.5f + 80;  // in the gap beside the middle card
    engine::Button* left = PictureButton(canvas, "LeftArrowButton", "Textures/UI/arrow_left", {-arrowX, kRowY}, {160, 160},
                                         [carouselHandle] { if (carouselHandle) carouselHandle->Scroll(-1); });
    engine::Button* right = PictureButton(canvas, "RightArrowButton", "Textures/UI/arrow_right", {arrowX, kRowY}, {160, 160},
                                          [carouselHandle] { if (carouselHandle) carouselHandle->Scroll(1); });
    InPortrait(left->gameObject(), {-200, -420});
    InPortrait(right->gameObject(), {200, -420});
    carousel->LeftArrowButton = left->gameObject();
    carousel->RightArrowButton = right->gameObject();
    left->gameObject()->SetActive(false);  // the view opens at its left end
}

// The more-games button: our own picture and link until the promotion client has applied an
// answer, then the promotion's; the caption beside it comes with the promotion.
// Below the cards' row, in the corner: never on a card however far the row has moved.
void MoreGamesCorner(GameObject* canvas, MainMenuController* menu) {
    GameObject* moreGames = Rect(canvas, "MoreGamesButton", {-810, -450}, {150, 150});
    auto* moreGamesImage = moreGames->AddComponent<engine::Image>();
    moreGamesImage->sprite = engine::Resources::LoadSprite("Textures/UI/more_games");
    moreGamesImage->preserveAspect = true;
    auto* moreGamesButton = moreGames->AddComponent<MoreGames::MoreGamesButton>();
    moreGamesButton->_ico = moreGamesImage;
    moreGamesButton->_button = moreGames->AddComponent<engine::Button>();
    moreGamesButton->defaltAndroid = kOwnGamesLink;
    moreGamesButton->defaultIOS = kOwnGamesLink;
    // The caption beside the button, so it stays on the screen above its bottom edge.
    menu->_moregameText = Label(moreGames, "MoreGamesText", "", 42, {215, 0}, {260, 70}, kInk, engine::TextAnchor::MiddleLeft);
    KeepToScreen(moreGames, {-1, -1});
    InPortrait(moreGames, {-420, -780}, {180, 180}, {-1, -1});
    menu->_moregameText->gameObject()->SetActive(false);
    moreGamesButton->_enambleOnLoad = menu->_moregameText->gameObject();
    menu->MoreGamesText = Label(canvas, "MoreGamesCaption", "", 42, {-800, -530}, {320, 70}, kInk);
    menu->MoreGamesText->gameObject()->SetActive(false);
}

// The settings panel (sound switch, rate, privacy) and the button in the corner that opens it.
void Settings(GameObject* canvas, MainMenuController* menu) {
    engine::Handle<MainMenuController> menuHandle = menu;
    GameObject* settingsPanel = Rect(canvas, "SettingsPanel", {0, 0}, {1920, 1080});
    Veil(settingsPanel, 0.45f);
    InPortrait(Picture(settingsPanel, "Panel", "Textures/UI/panel", {0, 0}, {1100, 760})->gameObject(), {0, 0}, {1040, 900});
    auto* settings = settingsPanel->AddComponent<SettingsController>();
    engine::Handle<SettingsController> settingsHandle = settings;
    engine::Button* soundButton = PictureButton(settingsPanel, "SoundButton", "Textures/UI/sound_on", {-300, 60}, {200, 200},
                                                [settingsHandle] { if (settingsHandle) settingsHandle->SwitchSoundMode(); });
    settings->soundImage = soundButton->GetComponent<engine::Image>();
    settings->soundONImage = engine::Resources::LoadSprite("Textures/UI/sound_on");
    settings->soundOFFImage = engine::Resources::LoadSprite("Textures/UI/sound_off");
    PictureButton(settingsPanel, "RateButton", "Textures/UI/button_rate", {0, 60}, {200, 200},
                  [settingsHandle] { if (settingsHandle) settingsHandle->RateAsClick(); });
    PictureButton(settingsPanel, "PrivacyButton", "Textures/UI/button_privacy", {300, 60}, {200, 200},
                  [settingsHandle] { if (settingsHandle) settingsHandle->ClickPrivacy(); });
    menu->_privacyText = Label(settingsPanel, "PrivacyText", "", 40, {300, -120}, {400, 120}, kInk);
    engine::Handle<GameObject> settingsObject = settingsPanel;
    engine::Button* closeSettings = PictureButton(settingsPanel, "CloseButton", "Textures/UI/button_close", {460, 290}, {140, 140}, [settingsObject] {
        if (settingsObject) settingsObject->SetActive(false);
    });
    InPortrait(closeSettings->gameObject(), {420, 360});
    settingsPanel->SetActive(false);
    engine::Button* settingsButton =
        PictureButton(canvas, "SettingsButton", "Textures/UI/button_settings", {840, 440}, {150, 150}, [settingsObject, menuHandle] {
            if (settingsObject) settingsObject->SetActive(true);
            if (menuHandle) menuHandle->PlayPickSound();
        });
    KeepToScreen(settingsButton->gameObject(), {1, 1});
    InPortrait(settingsButton->gameObject(), {440, 860}, {}, {1, 1});
}

// The loading panel, shown by Play while the level loads.
GameObject* LoadingPanel(GameObject* canvas, MainMenuController* menu) {
    GameObject* loading = Rect(canvas, "LoadingPanel", {0, 0}, {1920, 1080});
    loading->AddComponent<engine::Image>()->sprite = engine::Resources::LoadSprite("Textures/UI/loading");
    loading->AddComponent<engine::ScreenFill>()->keepAspect = true;
    menu->LoadingText = Label(loading, "LoadingText", "", 90, {0, 0}, {1000, 160}, kInk);
    InPortrait(menu->LoadingText->gameObject(), {0, 0}, {900, 160});
    menu->LoadingPanel = loading;
    loading->SetActive(false);
    return loading;
}

// The exit dialog, opened by the back key (heard on the menu's object).
void ExitDialog(GameObject* canvas, GameObject* menuObject, GameObject* loading) {
    GameObject* exitPanel = Rect(canvas, "ExitWindow", {0, 0}, {1920, 1080});
    Veil(exitPanel, 0.55f);
    Picture(exitPanel, "Panel", "Textures/UI/panel", {0, 0}, {1000, 600});
    auto* exitWindow = exitPanel->AddComponent<ExitWindow>();
    exitWindow->_main = Label(exitPanel, "Question", "", 56, {0, 110}, {880, 240}, kInk);
    // Pictures a parent reads at once: the green tick leaves, the red cross stays.
    exitWindow->_buttonYes = PictureButton(exitPanel, "YesButton", "Textures/UI/key_confirm", {-200, -150}, {170, 170});
    exitWindow->_buttonNo = PictureButton(exitPanel, "NoButton", "Textures/UI/button_close", {200, -150}, {170, 170});
    exitPanel->SetActive(false);
    engine::Handle<GameObject> exitObject = exitPanel;
    engine::Handle<GameObject> loadingObject = loading;
    // The back key opens the dialog and, pressed again, closes it as "no" would. While the
    // loading panel is up the level is on its way: there is nothing to leave, so it is ignored;
    // while the parental gate is up the dialog would open under it, out of sight, so it waits.
    menuObject->AddComponent<BackKeyListener>()->onBack.AddListener([exitObject, loadingObject] {
        if (!exitObject || (loadingObject && loadingObject->activeSelf())) return;
        const auto& gate = CalculatorController::current;
        if (gate && gate->СalculatorPanel && gate->СalculatorPanel->activeInHierarchy()) return;
        if (!exitObject->activeSelf()) exitObject->SetActive(true);
        else if (auto* window = exitObject->GetComponent<ExitWindow>()) window->ClickClose();
    });
}
}  // namespace

void BuildMenuScene(engine::Scene&) {
    SoundController(true);
    // The banner slot, in the top-left corner where only the sky is. Made before the menu
    // controller, so the strip's request for a banner comes before the menu hides it.
    GameObject* banner = BannerStrip(Canvas("BannerCanvas"), {-690, 500}, {520, 81}, true);
    KeepToScreen(banner, {-1, 1});
    InPortrait(banner, {-250, 920}, {}, {0, 1});
    GameObject* menuObject = GameObject::Create("MainMenuController");
    auto* menu = menuObject->AddComponent<MainMenuController>();

    GameObject* canvas = Canvas();
    menu->messageParent = canvas->transform();
    menu->_messageWindow = MessageWindowPrefab();
    Backdrop(canvas, menu);
    PackCarousel(canvas);
    MoreGamesCorner(canvas, menu);
    Settings(canvas, menu);
    GameObject* loading = LoadingPanel(canvas, menu);
    ExitDialog(canvas, menuObject, loading);

    // The parental gate, over everything else.
    ParentalGate gate = BuildParentalGate();
    menu->_calculatePanelText = gate.title;
    menu->CallsText = gate.title;
}

}  // namespace scenes
