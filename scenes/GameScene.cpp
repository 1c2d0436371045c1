#include "scenes/GameScene.h"

#include <array>

#include <nlohmann/json.hpp>

#include "app/BackKeyListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/SceneManager.h"
#include "engine/io/LocalFile.h"
#include "engine/io/Resources.h"
#include "engine/physics2d/Collider2D.h"
#include "engine/ui/ScreenFit.h"
#include "game/BalloonGenerator.h"
#include "game/DestroyArea.h"
#include "game/GameController.h"
#include "game/HelpHandController.h"
#include "game/ItemController.h"
#include "game/LevelLayout.h"
#include "game/StencilController.h"
#include "scenes/SceneKit.h"
#include "scenes/Templates.h"
#include "sound/MusicSoundController.h"

namespace scenes {

using engine::AnimProperty;
using engine::ConditionMode;

GameObject* SoundController(bool loopMusic) {
    GameObject* o = GameObject::Create("MusicSoundController");
    auto* source = o->AddComponent<engine::AudioSource>();
    source->loop = loopMusic;
    auto* sound = o->AddComponent<MusicSoundController>();
    sound->backgroundMusicPath = "Audio/Music/";
    sound->soundPath = "Audio/Sounds/";
    sound->voicePath = "Audio/Voices/";
    return o;
}

namespace {

// The level's layout on each canvas. Five equal stencil areas over the screen above the tray: a
// stencil stays within its area widened by the deal's offset on each side, and the areas stand
// further apart than twice that offset, so stencils can never overlap one another or the tray.
// Landscape: the areas in two rows of two and three over a one-row tray. Portrait: the areas in
// rows of three and two over a tray of rows of two, two and one, whose pictures are larger
// (a picture on a phone held upright has a finger's width).
constexpr int kItems = 5;

LevelLayout::Arrangement LandscapeLevel() {
    LevelLayout::Arrangement a;
    a.areas = {{-310, 330}, {310, 330}, {-620, -60}, {0, -60}, {620, -60}};
    a.areaSize = {560, 330};
    a.slots = {{-760, -400}, {-380, -400}, {0, -400}, {380, -400}, {760, -400}};
    a.itemBox = a.itemSize = {313, 246.4f};
    a.generatorAt = {0, -330};
    a.generatorSize = {1920, 20};
    return a;
}

LevelLayout::Arrangement PortraitLevel() {
    LevelLayout::Arrangement a;
    a.areas = {{-360, 600}, {0, 600}, {360, 600}, {-190, 270}, {190, 270}};
    a.areaSize = {330, 290};
    a.slots = {{-270, -70}, {270, -70}, {-270, -410}, {270, -410}, {0, -750}};
    a.itemBox = a.itemSize = {470, 330};
    a.generatorAt = {0, -600};
    a.generatorSize = {1080, 20};
    return a;
}
constexpr float kTrayY = -400;
constexpr float kPortraitTrayY = -410;
constexpr float kPortraitTopY = 860;

engine::AnimatorControllerRef StencilAnimator() {
    static engine::AnimatorControllerRef controller = [] {
        auto c = std::make_shared<engine::AnimatorController>();
        c->states.push_back({"Idle", nullptr});
        c->states.push_back(
            {"Shake", Clip("WrongStencilEnter", 0.5f, false,
                           {Curve(AnimProperty::PositionX, {{0, 0}, {0.06f, -22}, {0.14f, 22}, {0.22f, -16}, {0.30f, 16},
                                                            {0.38f, -8}, {0.44f, 6}, {0.5f, 0}}),
                            Curve(AnimProperty::Rotation, {{0, 0}, {0.1f, 4}, {0.2f, -4}, {0.3f, 3}, {0.4f, -2}, {0.5f, 0}})})});
        c->defaultState = "Idle";
        c->transitions.push_back({"", "Shake", {{"WrongStencilEnter", ConditionMode::Trigger}}});
        c->transitions.push_back({"Shake", "Idle", {}, true, 1});
        return c;
    }();
    return controller;
}

// Five playful motions. Each raises the item's inMotion while it plays, so a tap during a
// motion does not start another.
engine::AnimatorControllerRef ItemAnimator(engine::Handle<ItemController> item) {
    auto c = std::make_shared<engine::AnimatorController>();
    c->states.push_back({"Idle", nullptr});
    c->defaultState = "Idle";
    auto events = [item](float length) {
        return std::vector<engine::AnimationEvent>{{0, [item] { if (item) item->inMotion = true; }},
                                                   {length, [item] { if (item) item->inMotion = false; }}};
    };
    auto add = [&](int n, float length, std::initializer_list<engine::AnimationCurve> curves) {
        std::string name = "FunMotion" + std::to_string(n);
        c->states.push_back({name, Clip(name, length, false, curves, events(length))});
        c->transitions.push_back({"Idle", name, {{name, ConditionMode::Trigger}}});
        c->transitions.push_back({name, "Idle", {}, true, 1});
    };
    add(1, 0.7f, {Curve(AnimProperty::PositionY, {{0, 0}, {0.12f, -10}, {0.35f, 110}, {0.6f, 0}, {0.7f, 0}}),
                  Curve(AnimProperty::ScaleX, {{0, 1}, {0.12f, 1.15f}, {0.3f, 0.9f}, {0.6f, 1.1f}, {0.7f, 1}}),
                  Curve(AnimProperty::ScaleY, {{0, 1}, {0.12f, 0.85f}, {0.3f, 1.12f}, {0.6f, 0.9f}, {0.7f, 1}})});  // a jump
    add(2, 0.8f, {Curve(AnimProperty::Rotation, {{0, 0}, {0.8f, 360}})});                                             // a spin
    add(3, 0.7f, {Curve(AnimProperty::Rotation, {{0, 0}, {0.12f, 16}, {0.26f, -16}, {0.4f, 12}, {0.54f, -10}, {0.7f, 0}})});  // a wiggle
    add(4, 0.6f, {Curve(AnimProperty::ScaleX, {{0, 1}, {0.15f, 1.3f}, {0.35f, 0.85f}, {0.5f, 1.08f}, {0.6f, 1}}),
                  Curve(AnimProperty::ScaleY, {{0, 1}, {0.15f, 0.7f}, {0.35f, 1.2f}, {0.5f, 0.95f}, {0.6f, 1}})});  // a squash
    add(5, 0.8f, {Curve(AnimProperty::ScaleX, {{0, 1}, {0.3f, 1.4f}, {0.5f, 1.4f}, {0.8f, 1}}),
                  Curve(AnimProperty::ScaleY, {{0, 1}, {0.3f, 1.4f}, {0.5f, 1.4f}, {0.8f, 1}})});  // a grow
    return c;
}

engine::AnimatorControllerRef HandAnimator() {
    static engine::AnimatorControllerRef controller = [] {
        auto c = std::make_shared<engine::AnimatorController>();
        c->states.push_back({"Idle", nullptr});
        c->states.push_back({"Press", Clip("Press", 0.8f, true,
                                           {Curve(AnimProperty::PositionY, {{0, 0}, {0.3f, -18}, {0.45f, -18}, {0.8f, 0}}),
                                            Curve(AnimProperty::ScaleX, {{0, 1}, {0.3f, 0.88f}, {0.45f, 0.88f}, {0.8f, 1}}),
                                            Curve(AnimProperty::ScaleY, {{0, 1}, {0.3f, 0.88f}, {0.45f, 0.88f}, {0.8f, 1}})})});
        c->defaultState = "Idle";
        c->transitions.push_back({"Idle", "Press", {{"isPressAnimationOn", ConditionMode::IfTrue}}});
        c->transitions.push_back({"Press", "Idle", {{"isPressAnimationOn", ConditionMode::IfFalse}}});
        return c;
    }();
    return controller;
}

// The level's picture (the controller deals it) and the tray the pictures wait in.
void Backdrop(GameObject* canvas, GameController* game) {
    engine::Image* background = Picture(canvas, "Background", "", {0, 0}, {1920, 1080});
    background->raycastTarget = false;
    background->gameObject()->AddComponent<engine::ScreenFill>()->keepAspect = true;  // no bars on any screen
    game->backgroundImage = background;
    engine::Image* tray = Picture(canvas, "Tray", "Textures/UI/tray", {0, kTrayY}, {1920, 280});
    tray->raycastTarget = false;
    auto* trayFill = tray->gameObject()->AddComponent<engine::ScreenFill>();
    trayFill->fillHeight = false;
    // Upright, the tray reaches from under the areas to below the bottom of the tallest phone.
    trayFill->portraitBase = Vector2{1080, 1500};
    InPortrait(tray->gameObject(), {0, 100 - 750});
}

void StencilAreas(GameObject* canvas, GameController* game, const LevelLayout::Arrangement& landscape) {
    GameObject* areas = Rect(canvas, "StencilAreas", {0, 0}, {1920, 1080});
    for (int j = 0; j < kItems; ++j) {
        GameObject* area = Rect(areas, "Area" + std::to_string(j + 1), landscape.areas[j], landscape.areaSize);
        game->stencilAreasObjects.push_back(area);
        // Each stencil stands inside its own area: it is placed relative to its parent.
        engine::Image* stencil = Picture(area, "Stencil" + std::to_string(j + 1), "", {0, 0}, {200, 200});
        // A black tint, fully opaque: the dealt picture's shape as one solid dark silhouette that
        // nothing of the background shows through.
        stencil->color = {0, 0, 0, 1};
        stencil->raycastTarget = false;
        stencil->gameObject()->AddComponent<engine::Animator>()->controller = StencilAnimator();
        stencil->gameObject()->AddComponent<StencilController>()->starsPrefab = StarsPrefab();
        game->stencilObjects.push_back(stencil->gameObject());
    }
}

void TrayItems(GameObject* canvas, GameController* game, const LevelLayout::Arrangement& landscape) {
    GameObject* items = Rect(canvas, "Tray Items", {0, 0}, {1920, 1080});
    for (int j = 0; j < kItems; ++j) {
        GameObject* itemObject = Rect(items, "Item" + std::to_string(j + 1), landscape.slots[j], landscape.itemSize);
        auto* item = itemObject->AddComponent<ItemController>();
        engine::Image* picture = Picture(itemObject, "Picture", "", {0, 0}, {200, 200});
        item->itemImageObject = picture->gameObject();
        auto* animator = itemObject->AddComponent<engine::Animator>();
        animator->controller = ItemAnimator(item);
        animator->cullingMode = engine::AnimatorCullingMode::CullCompletely;
        game->itemsObjects.push_back(itemObject);
    }
}

// Balloons are released across the whole width; they are made one unit nearer per burst.
BalloonGenerator* Balloons(GameObject* canvas, const LevelLayout::Arrangement& landscape) {
    GameObject* generatorObject = Rect(canvas, "BalloonGenerator", landscape.generatorAt, landscape.generatorSize);
    auto* generator = generatorObject->AddComponent<BalloonGenerator>();
    generator->balloonPrefab = BalloonPrefab();
    // A zone above the top edge: a balloon that has floated through it is out of view and goes.
    GameObject* destroyArea = Rect(canvas, "DestroyArea", {0, 760}, {2600, 300});
    destroyArea->AddComponent<engine::BoxCollider2D>()->isTrigger = true;
    destroyArea->AddComponent<DestroyArea>();
    KeepToScreen(destroyArea, {0, 1});  // above the screen's top, wherever that is: never in view
    return generator;
}

// Home and restart in the top-left corner, and the next button for the end of the level.
void LevelButtons(GameObject* canvas, GameController* game) {
    engine::Handle<GameController> gameHandle = game;
    GameObject* buttons = Rect(canvas, "Buttons", {0, 0}, {1920, 1080});
    engine::Button* home = PictureButton(buttons, "HomeButton", "Textures/UI/button_home", {-850, 460}, {140, 140}, [gameHandle] {
        if (gameHandle) gameHandle->GoHome();
    });
    engine::Button* restart =
        PictureButton(buttons, "RestartButton", "Textures/UI/button_restart", {-690, 460}, {140, 140}, [gameHandle] {
            if (gameHandle) gameHandle->Restart();
        });
    KeepToScreen(home->gameObject(), {-1, 1});
    KeepToScreen(restart->gameObject(), {-1, 1});
    InPortrait(home->gameObject(), {-460, kPortraitTopY}, {}, {-1, 1});
    InPortrait(restart->gameObject(), {-300, kPortraitTopY}, {}, {-1, 1});
    // The next button comes when every picture is placed, so it stands where the tray was: never
    // over a stencil area, so never over a placed picture.
    engine::Button* next = PictureButton(buttons, "NextButton", "Textures/UI/button_next", {0, kTrayY}, {460, 170}, [gameHandle] {
        if (gameHandle) gameHandle->Restart();
    });
    game->nextButtonText = Label(next->gameObject(), "NextButtonText", "", 58, {-65, 0}, {300, 120}, engine::Color::White());
    InPortrait(next->gameObject(), {0, kPortraitTrayY});
    game->nextButton = next->gameObject();
    next->gameObject()->SetActive(false);
}

// The hand that shows a child where a picture goes.
void HelpHand(GameObject* canvas) {
    engine::Image* hand = Picture(canvas, "HelpHand", "Textures/UI/hand", {0, 0}, {180, 180});
    hand->raycastTarget = false;
    hand->transform()->pivot = {0.5f, 1.0f - 8.0f / 180.0f};  // the fingertip
    hand->SetEnabled(false);
    hand->gameObject()->AddComponent<engine::Animator>()->controller = HandAnimator();
    hand->gameObject()->AddComponent<HelpHandController>();
}

}  // namespace

void BuildGameScene(engine::Scene&) {
    SoundController(false);
    GameObject* controllerObject = GameObject::Create("GameController");
    auto* game = controllerObject->AddComponent<GameController>();
    engine::Handle<GameController> gameHandle = game;

    GameObject* canvas = Canvas();
    Backdrop(canvas, game);
    const LevelLayout::Arrangement landscape = LandscapeLevel();
    StencilAreas(canvas, game, landscape);
    TrayItems(canvas, game, landscape);
    BalloonGenerator* generator = Balloons(canvas, landscape);
    LevelButtons(canvas, game);

    // The banner slot: the top-right corner, beyond the reach of every stencil area.
    // Upright, the slot takes the top row beside the two buttons.
    InPortrait(BannerStrip(canvas, {770, 512}, {360, 56}, true), {250, 916}, {560, 88}, {1, 1});

    auto* layout = controllerObject->AddComponent<LevelLayout>();
    layout->landscape = landscape;
    layout->portrait = PortraitLevel();
    layout->game = game;
    layout->generator = generator;
    layout->Apply();

    HelpHand(canvas);

    controllerObject->AddComponent<BackKeyListener>()->onBack.AddListener([gameHandle] {
        if (gameHandle) gameHandle->GoHome();
    });
}

std::string PackListProblem() {
    const char* path = "Data/Packs";
    std::string error;
    auto text = engine::Resources::ReadText(path, engine::LocalFile::kMaxPackListBytes, error);
    if (!text) return "the pack list cannot be read: " + error;
    // Read as the carousel reads it ({"list": [{"PackNumber": 1, "PackName": "Animals"}, ...]}),
    // without its error lines: the start says what is wrong in one.
    nlohmann::json list = nlohmann::json::parse(*text, nullptr, false);
    if (list.is_discarded()) return "the pack list " + std::string(path) + " is not JSON";
    auto packs = list.is_object() ? list.find("list") : list.end();
    if (!list.is_object() || packs == list.end() || !packs->is_array())
        return "the pack list " + std::string(path) + " holds no list of packs (\"list\": [...])";
    for (const auto& pack : *packs) {
        auto name = pack.is_object() ? pack.find("PackName") : pack.end();
        if (pack.is_object() && name != pack.end() && name->is_string() && !name->get_ref<const std::string&>().empty())
            return {};
    }
    return "the pack list " + std::string(path) + " names no pack";
}

std::vector<std::string> MissingResources() {
    using Kind = engine::Resources::Kind;
    struct Need {
        const char* path;
        Kind kind;
    };
    // The pack list, the English texts (every other language falls back to them) and the
    // pictures the scenes are built from (the start scene shows none of its own; the log
    // window's buttons are diagnostics, and a level's pack pictures are checked when dealt).
    static const Need needs[] = {
        {"Data/Packs", Kind::Text},
        {"Localisation/English", Kind::Text},
        {"Textures/Backgrounds/Menu/menu", Kind::Picture},
        {"Textures/UI/arrow_left", Kind::Picture},
        {"Textures/UI/arrow_right", Kind::Picture},
        {"Textures/UI/button_settings", Kind::Picture},
        {"Textures/UI/sound_on", Kind::Picture},
        {"Textures/UI/sound_off", Kind::Picture},
        {"Textures/UI/loading", Kind::Picture},
        {"Textures/UI/panel", Kind::Picture},
        {"Textures/UI/tray", Kind::Picture},
        {"Textures/UI/button_home", Kind::Picture},
        {"Textures/UI/button_restart", Kind::Picture},
        {"Textures/UI/button_next", Kind::Picture},
        {"Textures/UI/hand", Kind::Picture},
    };
    std::vector<std::string> missing;
    for (const Need& need : needs)
        if (!engine::Resources::Has(need.path, need.kind))
            missing.push_back(std::string(need.path) + (need.kind == Kind::Text ? " (text)" : " (picture)"));
    return missing;
}

void RegisterScenes() {
    engine::SceneManager::Register(0, "Start", BuildStartScene);
    engine::SceneManager::Register(1, "Menu", BuildMenuScene);
    engine::SceneManager::Register(2, "Game", BuildGameScene);
}

}  // namespace scenes
