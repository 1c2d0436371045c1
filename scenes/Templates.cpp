/*
 * Supplies the ready-made pieces the scenes share. The prefab functions each describe their object
 * in a lambda given to MakePrefab and keep the result in a static, so later calls return the same
 * prefab. BannerStrip and BuildParentalGate instead put new objects into the scene on each call,
 * and OwnPromotionHooks hands the advertising code functions that reach the current strip. Click
 * actions hold Handles and test them first, so a click that arrives after its target is gone does
 * nothing.
 */
#include "scenes/Templates.h"

#include <cmath>
#include <numbers>

#include "engine/physics2d/Collider2D.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/ScreenFit.h"
#include "game/BalloonController.h"
#include "game/SelfDestruction.h"
#include "app/GlobalController.h"
#include "menu/CalculatorController.h"
#include "menu/MenuButtonController.h"
#include "menu/MessageWindow.h"
#include "engine/io/Resources.h"
#include "ads/AdsController.h"
#include "promotion/BannerController.h"
#include "promotion/MoreGamesController.h"
#include "promotion/InterstitialBannerController.h"
#include "promotion/ourBannersController.h"
#include "scenes/SceneKit.h"

namespace scenes {

using engine::AnimProperty;

namespace {
// Pieces that fly out from the centre, spin and fade: the sparkle and the burst share the shape.
void FlyingPieces(GameObject& root, const std::vector<std::string>& pictures, int count, float distance, float length,
                  float pieceSize) {
    // The pieces fly within a child the effect shrinks near the screen's edges, so it never runs
    // off the screen (over the buttons along its top edge).
    GameObject* spread = Rect(&root, "Spread", {0, 0}, root.transform()->size());
    auto* reach = root.AddComponent<engine::ReachWithinScreen>();
    // The farthest a piece can show: its end distance plus half its side at the peak scale of 1.2,
    // which is 0.6 of the side. For the stars that is 290 + 54 = 344, for the burst 150 + 36 =
    // 186. Change it together with the scale curves below.
    reach->reach = distance + pieceSize * 0.6f;
    reach->topMargin = 40;
    for (int i = 0; i < count; ++i) {
        // The pieces share the circle evenly, turned by a quarter of a step so that none flies
        // straight along an axis. Ten stars are 36 degrees apart and start at 9; six burst pieces
        // are 60 apart and start at 15.
        const float angle = 2 * std::numbers::pi_v<float> * (static_cast<float>(i) + 0.25f) / static_cast<float>(count);
        const float dx = std::cos(angle) * distance, dy = std::sin(angle) * distance;
        // Pieces start a little way out, so they show around whatever covers the centre.
        const float sx = dx * 0.3f, sy = dy * 0.3f;
        // The pictures are used in turn, so six pieces over three pictures show each one twice.
        // The list must not be empty, as the remainder divides by its size.
        engine::Image* piece = Picture(spread, "Piece" + std::to_string(i + 1), pictures[i % pictures.size()], {0, 0},
                                       {pieceSize, pieceSize});
        // Pieces fly over things the player may want to touch, so they must not catch the tap.
        piece->raycastTarget = false;
        piece->gameObject()->AddComponent<engine::CanvasGroup>();
        auto* animator = piece->gameObject()->AddComponent<engine::Animator>();
        // Each piece needs a controller and clip of its own, because the position curves hold its
        // own direction.
        auto controller = std::make_shared<engine::AnimatorController>();
        // With the stars' length of 0.9, a piece swells from 0.4 to 1.2 by 0.27, shrinks to 0.6 by
        // the end, and stays opaque until 0.54 before it fades out. Odd pieces turn by +200 and
        // even ones by -200, so neighbours spin opposite ways.
        controller->states.push_back(
            {"Fly",
             Clip("Fly", length, false,
                  {Curve(AnimProperty::PositionX, {{0, sx}, {length, dx}}), Curve(AnimProperty::PositionY, {{0, sy}, {length, dy}}),
                   Curve(AnimProperty::Rotation, {{0, 0}, {length, (i % 2 ? 1.f : -1.f) * 200}}),
                   Curve(AnimProperty::ScaleX, {{0, 0.4f}, {length * 0.3f, 1.2f}, {length, 0.6f}}),
                   Curve(AnimProperty::ScaleY, {{0, 0.4f}, {length * 0.3f, 1.2f}, {length, 0.6f}}),
                   Curve(AnimProperty::Alpha, {{0, 1}, {length * 0.6f, 1}, {length, 0}})})});
        controller->defaultState = "Fly";
        animator->controller = controller;
    }
}
}  // namespace

engine::PrefabRef StarsPrefab() {
    static engine::PrefabRef prefab = engine::MakePrefab("Stars", [](GameObject& root) {
        root.transform()->SetSize({300, 300});
        FlyingPieces(root, {"Textures/Effects/star"}, 10, 290, 0.9f, 90);
        // A little longer than the 0.9 flight, so the fade ends before the object goes. Lengthen
        // both together.
        root.AddComponent<SelfDestruction>()->selfDestructionDelay = 1.0f;
    });
    return prefab;
}

engine::PrefabRef BalloonBlowPicesPrefab() {
    static engine::PrefabRef prefab = engine::MakePrefab("BalloonBlowPices", [](GameObject& root) {
        root.transform()->SetSize({200, 200});
        FlyingPieces(root, {"Textures/Effects/piece1", "Textures/Effects/piece2", "Textures/Effects/piece3"}, 6, 150, 0.6f, 60);
        // Outlasts the 0.6 flight by 0.1, for the same reason as the stars.
        root.AddComponent<SelfDestruction>()->selfDestructionDelay = 0.7f;
    });
    return prefab;
}

engine::PrefabRef BalloonPrefab() {
    static engine::PrefabRef prefab = engine::MakePrefab("Balloon", [](GameObject& root) {
        root.transform()->SetSize({160, 220});
        root.AddComponent<engine::Image>();
        root.AddComponent<engine::BoxCollider2D>();
        auto* balloon = root.AddComponent<BalloonController>();
        // Fetched through its function, so the burst prefab exists by now whichever of the two is
        // asked for first.
        balloon->balloonBlowPicesPrefab = BalloonBlowPicesPrefab();
        balloon->speedX = 2.2f;
        balloon->speedY = 260;
        balloon->amplitudeX = 1.6f;
    });
    return prefab;
}

engine::PrefabRef MenuButtonPrefab() {
    static engine::PrefabRef prefab = engine::MakePrefab("MenuButton", [](GameObject& root) {
        // The menu scene's kCardSize repeats this side, and its row spacing and arrow places are
        // worked out from that. Change both together.
        root.transform()->SetSize({600, 600});
        root.AddComponent<engine::Image>();
        auto* controller = root.AddComponent<MenuButtonController>();
        auto* button = root.AddComponent<engine::Button>();
        engine::Handle<MenuButtonController> handle = controller;
        button->onClick.AddListener([handle] {
            if (handle) handle->PlayWhithCheck();
        });
        // The caption lies inside the card's lower edge: centred at -235 and 100 high, it ends at
        // -285, 15 above the edge at -300.
        controller->PackButtonText = Label(&root, "PackButtonText", "", 60, {0, -235}, {540, 100}, {0.25f, 0.2f, 0.35f, 1});
    });
    return prefab;
}

engine::PrefabRef MessageWindowPrefab() {
    static engine::PrefabRef prefab = engine::MakePrefab("MessageWindow", [](GameObject& root) {
        root.transform()->SetSize({1920, 1080});
        // A veil over the menu, so the box is all a tap can reach.
        auto* veil = root.AddComponent<engine::Image>();
        veil->color = {0, 0, 0, 0.35f};
        root.AddComponent<engine::ScreenFill>();
        Picture(&root, "Panel", "Textures/UI/panel", {0, 0}, {1000, 560});
        auto* window = root.AddComponent<MessageWindow>();
        window->_mainText = Label(&root, "MainText", "", 48, {0, 60}, {860, 280});
        // No click action is given here; the window receives the button itself through this field.
        window->_closeBtn = PictureButton(&root, "CloseButton", "Textures/UI/button_close", {0, -170}, {140, 140});
    });
    return prefab;
}

engine::PrefabRef InterstitialBannerPrefab() {
    static engine::PrefabRef prefab = engine::MakePrefab("InterstitialBanner", [](GameObject& root) {
        root.SetTag("InterstitialBanner");
        // Larger than any screen: the game under it takes no tap while the promotion is up.
        root.transform()->SetSize({8000, 8000});
        root.AddComponent<engine::Image>()->color = {0.1f, 0.08f, 0.18f, 0.85f};
        auto* overlay = root.AddComponent<InterstitialBannerController>();
        engine::Handle<InterstitialBannerController> handle = overlay;
        engine::Button* picture = PictureButton(&root, "Image", "", {0, 0}, {1024, 768}, [handle] {
            if (handle) handle->click();
        });
        picture->pressedScale = 1;  // a full-screen picture that shrinks looks broken
        overlay->image = picture->GetComponent<engine::Image>();
        overlay->image->preserveAspect = true;
        // A child of the picture, so it follows the picture's corner. The zero size lets the close
        // picture keep its own size.
        engine::Button* close = PictureButton(picture->gameObject(), "CloseButton", "Textures/Promotion/close", {0, 0}, {0, 0},
                                              [handle] {
                                                  if (handle) handle->Destroy();
                                              });
        engine::Transform* t = close->transform();
        // Anchors and pivot all go to the top-right corner before the offset is set, so the offset
        // measures corner to corner whatever the button's size. On the 1024 x 768 picture, whose
        // corner is at (512, 384) from its centre, the button's corner lands at (488, 360).
        t->anchorMin = t->anchorMax = t->pivot = {1, 1};
        t->SetAnchoredPosition({-24, -24});
        // Nothing here shows it again: the controller gets the object and the wait for that.
        close->gameObject()->SetActive(false);
        overlay->closeBtn = close->gameObject();
        overlay->waitShowCloseBtn = 3;
        using L = engine::SystemLanguage;
        // Languages are grouped by picture, so these three share one sprite. The default picture
        // is kept apart from the list.
        overlay->_imagesLocalize = {
            {{L::Russian, L::Ukrainian, L::Belarusian}, engine::Resources::LoadSprite("Textures/Promotion/interstitial_ru")},
        };
        overlay->defaultImg = engine::Resources::LoadSprite("Textures/Promotion/interstitial");
        overlay->defaultUrlAndroid = kOwnGamesLink;
        overlay->defaultUrlIOS = kOwnGamesLink;
    });
    return prefab;
}

// The strip is looked up at each call and never captured, because it belongs to a scene and may be
// gone or replaced by the next call. Without a strip, showing and hiding do nothing.
Ads::OwnPromotion OwnPromotionHooks() {
    Ads::OwnPromotion own;
    own.stripSize = []() -> std::optional<sdk::AdSize> {
        BannerController* strip = BannerController::instance.Get();
        // No value means there is no strip at all, which a caller can tell from a strip of some
        // size.
        if (!strip) return std::nullopt;
        const BannerController::AdBanner banner = strip->GetSize();
        return sdk::AdSize{banner._size.width, banner._size.height};
    };
    own.showOurBanner = [] {
        // Picture and link are read at the moment of showing, so the strip gets what the
        // more-games controller holds then.
        if (BannerController* strip = BannerController::instance.Get())
            strip->Ini(MoreGames::MoreGamesController::ourBanner(), MoreGames::MoreGamesController::ourBanerUrl());
    };
    own.hideOurBanner = [] {
        if (BannerController* strip = BannerController::instance.Get()) strip->show(false);
    };
    own.iniOurInterstitial = [](GameObject& promotion) { InterstitialBannerController::IniFromPromotion(promotion); };
    return own;
}

GameObject* BannerStrip(GameObject* canvas, Vector2 position, Vector2 size, bool dependOnWidth) {
    GameObject* slot = Rect(canvas, "Banner", position, size);
    slot->SetTag("banner");
    slot->AddComponent<ourBannersController>();
    auto* strip = slot->AddComponent<BannerController>();
    strip->dependOnWidth = dependOnWidth;
    strip->defaultSpriet = engine::Resources::LoadSprite("Textures/Promotion/banner_ru");
    strip->defaultEngSprite = engine::Resources::LoadSprite("Textures/Promotion/banner");
    strip->defaultUrlAndoid = kOwnGamesLink;
    strip->defaultUrlIOS = kOwnGamesLink;
    // Every advertisement is told apart from the game, our own as well.
    strip->adMarkBadge = engine::Resources::LoadSprite("Textures/Promotion/ad_mark");
    // The order of the tests matters: the controller may be missing, and the text is asked for
    // only when the active language has the key. Otherwise adMark keeps its initial value and just
    // the badge is set.
    if (GlobalController* global = GlobalController::current.Get(); global && global->activeLocalisation.contains("AdMark"))
        strip->adMark = global->GetText("AdMark");
    return slot;
}

ParentalGate BuildParentalGate() {
    constexpr engine::Color kInk{0.25f, 0.2f, 0.38f, 1};
    GameObject* root = Canvas("ParentalGate");
    // The controller sits on the root, not on the panel, so it stays active while the panel is
    // hidden and can still be reached to open it.
    auto* gate = root->AddComponent<CalculatorController>();
    GameObject* panel = Rect(root, "CalculatorPanel", {0, 0}, {1920, 1080});
    // A veil that takes every tap meant for what lies under the gate.
    panel->AddComponent<engine::Image>()->color = {0.1f, 0.08f, 0.18f, 0.55f};
    panel->AddComponent<engine::ScreenFill>();
    InPortrait(Picture(panel, "Panel", "Textures/UI/panel", {0, 0}, {1100, 900})->gameObject(), {0, 0}, {1040, 1000});
    gate->СalculatorPanel = panel;
    ParentalGate made{gate, nullptr};
    // The title keeps clear of the close button and of the panel's rim.
    made.title = Label(panel, "CallsText", "", 48, {-50, 360}, {820, 110}, kInk);
    gate->TaskText = Label(panel, "TaskText", "", 72, {-150, 230}, {460, 120}, kInk);
    engine::Image* box = Picture(panel, "AnswerBox", "Textures/UI/answer_box", {230, 230}, {240, 130});
    box->raycastTarget = false;
    gate->answerBox = box->transform();
    // A child of the box, so the typed answer moves along with it.
    gate->ResultPanelText = Label(box->gameObject(), "ResultPanelText", "", 72, {0, 0}, {200, 110}, {0.85f, 0.35f, 0.1f, 1});
    engine::Handle<CalculatorController> handle = gate;
    for (int digit = 0; digit <= 9; ++digit) {
        // Two rows of five keys: 1 2 3 4 5 / 6 7 8 9 0.
        int slot = digit == 0 ? 9 : digit - 1;
        // The remainder picks the column and the whole division the row. Digit 7 has slot 6, so
        // column 1 and row 1: (-160, -100). Digit 0 has slot 9 and ends the second row at (320,
        // -100). A step of 160 leaves 10 between keys of 150.
        Vector2 at{-320.0f + static_cast<float>(slot % 5) * 160.0f, 60.0f - static_cast<float>(slot / 5) * 160.0f};
        // The digit is captured by value, so a key keeps its own number after the loop has moved
        // on.
        TextButton(panel, "Key" + std::to_string(digit), "Textures/UI/key", at, {150, 150}, std::to_string(digit), 64,
                   [handle, digit] { if (handle) handle->NumberEnter(digit); }, kInk);
    }
    PictureButton(panel, "DeleteButton", "Textures/UI/key_delete", {-160, -300}, {150, 150},
                  [handle] { if (handle) handle->DeleteNumber(); });
    PictureButton(panel, "ConfirmButton", "Textures/UI/key_confirm", {160, -300}, {150, 150},
                  [handle] { if (handle) handle->ConfirmAnswer(); });
    engine::Handle<GameObject> panelObject = panel;
    // Closing only hides the panel and tells the controller nothing; the gate object stays for the
    // next opening.
    engine::Button* close = PictureButton(panel, "CloseButton", "Textures/UI/button_close", {460, 370}, {140, 140}, [panelObject] {
        if (panelObject) panelObject->SetActive(false);
    });
    InPortrait(close->gameObject(), {440, 420});
    // Only the panel is switched off, once everything on it is built.
    panel->SetActive(false);
    return made;
}

// For use without the menu, which otherwise takes the title from BuildParentalGate and holds it in
// its own fields. Here the title is filled at once, and stays empty when there is no application
// controller or its language lacks the key.
CalculatorController* MakeParentalGate() {
    ParentalGate made = BuildParentalGate();
    GlobalController* global = GlobalController::current.Get();
    if (global && global->activeLocalisation.contains("CallsText")) global->SetText(made.title, "CallsText", false);
    // Made between frames, it has not started: it is the live gate from now on.
    CalculatorController::current = made.gate;
    return made.gate;
}

}  // namespace scenes
