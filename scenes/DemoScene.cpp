/*
 * Builds one canvas of independent samples, each wired up completely while the scene is built.
 * Afterwards they run on callbacks: the button's lambda updates its label and plays a sound,
 * DemoDraggable answers pointer events, DemoOverlay draws in OnGUI, and the scroll view and
 * animator work from the components set up here. Nothing is shared between the samples except the
 * canvas, and the overlay stands outside even that.
 */
#include "scenes/DemoScene.h"

#include <string>

#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Camera.h"
#include "engine/core/SceneManager.h"
#include "engine/gui/GUI.h"
#include "engine/input/PointerEventData.h"
#include "engine/io/Resources.h"
#include "engine/time/Time.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/ScrollRect.h"
#include "scenes/SceneKit.h"

namespace scenes {

namespace {

// Follows the pointer that pressed it, keeping the point where it was taken under the finger.
class DemoDraggable : public engine::Component {
protected:
    void OnPointerDown(engine::PointerEventData& e) override {
        // The offset from pointer to object, in world units, is fixed at the press and added back
        // on every move. An object at x 10 pressed at x 8 keeps 2, so a pointer at x 20 puts it at
        // 22; without the offset its position would jump to the pointer.
        _grab = transform()->position() - World(e.position);
        transform()->SetAsLastSibling();  // on top of its neighbours while carried
    }
    void OnDrag(engine::PointerEventData& e) override { transform()->SetPosition(World(e.position) + _grab); }
    // Uses the drag formula once more, so the object ends at the release point even if no drag
    // event reported that last position.
    void OnPointerUp(engine::PointerEventData& e) override { transform()->SetPosition(World(e.position) + _grab); }

private:
    static engine::Vector3 World(engine::Vector2 screen) {
        return engine::Camera::main().ScreenToWorldPoint({screen.x, screen.y, 0});
    }
    engine::Vector3 _grab;
};

// A label drawn by the immediate-mode GUI, over everything, in screen pixels.
class DemoOverlay : public engine::Component {
protected:
    void OnGUI() override {
        engine::GUIStyle style;
        style.fontSize = 16;
        style.textColor = {0.1f, 0.1f, 0.3f, 1};
        engine::GUI::Label({8, 6, 400, 24}, "frame " + std::to_string(engine::Time::frameCount()), style);
    }
};

}  // namespace

void BuildDemoScene(engine::Scene&) {
    GameObject* canvas = Canvas();
    Picture(canvas, "Background", "Textures/Backgrounds/Menu/menu", {0, 0}, {1920, 1080});

    Label(canvas, "Title", "Shadow Match - Привет!", 96, {0, 430}, {1600, 140});
    Label(canvas, "Colours",
          "<color=#d03030ff>red</color>, <color=#2a8a2aff>green</color> and <color=#3060d0ff>blue</color>; "
          "текст переносится по словам внутри своего прямоугольника",
          40, {-520, 250}, {760, 180}, {0.2f, 0.16f, 0.3f, 1}, engine::TextAnchor::UpperLeft);

    // A button that counts and rings.
    engine::Text* counter = Label(canvas, "Counter", "clicks: 0", 44, {520, 150}, {500, 70});
    auto* sound = canvas->AddComponent<engine::AudioSource>();
    // The count lives on the heap because the lambda outlives this function; copies of the lambda
    // share the same number.
    auto clicks = std::make_shared<int>(0);
    // The lambda keeps handles, not raw pointers, and tests each before use, so a press still
    // counts when the label or the sound source is gone.
    engine::Handle<engine::Text> counterHandle = counter;
    engine::Handle<engine::AudioSource> soundHandle = sound;
    TextButton(canvas, "Button", "Textures/UI/button_wide", {520, 270}, {420, 140}, "Press", 56, [=] {
        ++*clicks;
        if (counterHandle) counterHandle->text = "clicks: " + std::to_string(*clicks);
        if (soundHandle) soundHandle->PlayOneShot(engine::Resources::LoadAudioClip("Audio/Sounds/pop"));
    });

    // A picture to carry around.
    engine::Image* apple = Picture(canvas, "Draggable", "Textures/Items/ItemsFruits/apple", {-760, -40}, {200, 210});
    apple->gameObject()->AddComponent<DemoDraggable>();

    // A row of pictures that scrolls sideways.
    GameObject* view = Rect(canvas, "Carousel", {0, -330}, {1400, 300});
    auto* viewImage = view->AddComponent<engine::Image>();
    viewImage->color = {1, 1, 1, 0.35f};
    auto* scroll = view->AddComponent<engine::ScrollRect>();
    // The view is 1400 wide, so x -700 is its left edge measured from its centre. With the pivot's
    // x at 0 below, the content's own left edge sits there and a wider row extends to the right.
    GameObject* content = Rect(view, "Content", {-700, 0}, {100, 260});
    content->transform()->pivot = {0, 0.5f};
    auto* row = content->AddComponent<engine::HorizontalLayoutGroup>();
    row->spacing = 30;
    row->paddingLeft = row->paddingRight = 20;
    // Counts across all three packs, so cell names continue from one pack to the next instead of
    // repeating.
    int n = 0;
    for (const char* pack : {"ItemsFruits", "ItemsVehicles", "ItemsAnimals"}) {
        for (auto& sprite : engine::Resources::LoadAllSprites(std::string("Textures/Items/") + pack)) {
            GameObject* cell = Rect(content, "Cell" + std::to_string(++n), {0, 0}, {220, 220});
            auto* image = cell->AddComponent<engine::Image>();
            image->sprite = sprite;
            // Cells are square, so a picture of other proportions is fitted inside without being
            // stretched.
            image->preserveAspect = true;
        }
    }
    scroll->content = content->transform();

    // A balloon that bobs and sways for ever.
    engine::Image* balloon = Picture(canvas, "Balloon", "Textures/Balloons/Tipe1/Type1/red1", {760, -60}, {160, 240});
    auto controller = std::make_shared<engine::AnimatorController>();
    // The first and last keys of both curves match (0 and 0, -6 and -6), so the two-second loop
    // restarts without a jump. Halfway, at one second, the height curve reaches 40 and the
    // rotation 6.
    controller->states.push_back(
        {"Float",
         Clip("Float", 2, true,
              {Curve(engine::AnimProperty::PositionY, {{0, 0}, {1, 40}, {2, 0}}),
               Curve(engine::AnimProperty::Rotation, {{0, -6}, {1, 6}, {2, -6}})}),
         1});
    // Must match the state's name above; with no transitions added, the animator has no other
    // state to go to.
    controller->defaultState = "Float";
    balloon->gameObject()->AddComponent<engine::Animator>()->controller = controller;

    GameObject::Create("Overlay")->AddComponent<DemoOverlay>();
}

// Index 0 is also the one RegisterScenes gives to the start scene.
void RegisterDemoScene() { engine::SceneManager::Register(0, "Demo", BuildDemoScene); }

}  // namespace scenes
