/*
 * Builds the visible parts of a scene by stacking helpers on one another: Rect makes and places
 * the object, Picture and Label put an image or text on it, PictureButton makes the picture
 * clickable and TextButton adds a label to that. KeepToScreen and InPortrait then work on the
 * object's ScreenAnchor, so they come after the object has its landscape place, and KeepToScreen
 * comes first. Curve and Clip turn brace lists into animation data that outlives the call.
 */
#include "scenes/SceneKit.h"

#include "engine/io/Resources.h"
#include "engine/ui/ScreenFit.h"

namespace scenes {

GameObject* Rect(GameObject* parent, const std::string& name, Vector2 position, Vector2 size) {
    GameObject* o = GameObject::Create(name, parent);
    o->transform()->localPosition = {position.x, position.y, 0};
    o->transform()->SetSize(size);
    return o;
}

GameObject* Canvas(const std::string& name) { return Rect(nullptr, name, {0, 0}, {1920, 1080}); }

engine::Image* Picture(GameObject* parent, const std::string& name, const std::string& spritePath, Vector2 position,
                       Vector2 size) {
    GameObject* o = Rect(parent, name, position, size);
    auto* image = o->AddComponent<engine::Image>();
    if (!spritePath.empty()) image->sprite = engine::Resources::LoadSprite(spritePath);
    // Done after the sprite is set, since the native size comes from it. One side at zero or below
    // is enough to drop both: {300, 0} does not keep the 300.
    if (size.x <= 0 || size.y <= 0) image->SetNativeSize();
    return image;
}

engine::Text* Label(GameObject* parent, const std::string& name, const std::string& text, int fontSize, Vector2 position,
                    Vector2 size, engine::Color color, engine::TextAnchor alignment) {
    GameObject* o = Rect(parent, name, position, size);
    auto* label = o->AddComponent<engine::Text>();
    label->text = text;
    label->fontSize = fontSize;
    label->color = color;
    label->alignment = alignment;
    return label;
}

engine::Button* PictureButton(GameObject* parent, const std::string& name, const std::string& spritePath, Vector2 position,
                              Vector2 size, std::function<void()> onClick) {
    engine::Image* image = Picture(parent, name, spritePath, position, size);
    auto* button = image->gameObject()->AddComponent<engine::Button>();
    // An empty function is left out, because calling one throws. Callers that pass none wire the
    // returned button themselves.
    if (onClick) button->onClick.AddListener(std::move(onClick));
    return button;
}

engine::Button* TextButton(GameObject* parent, const std::string& name, const std::string& spritePath, Vector2 position,
                           Vector2 size, const std::string& text, int fontSize, std::function<void()> onClick,
                           engine::Color labelColor) {
    engine::Button* button = PictureButton(parent, name, spritePath, position, size, std::move(onClick));
    // The label is a child, so it moves and hides with the button. The size must be given in full
    // here: a 150 x 150 key gets a 120 x 130 label, but a zero size would give -30 x -20.
    Label(button->gameObject(), "Label", text, fontSize, {0, 0}, {size.x - 30, size.y - 20}, labelColor);
    return button;
}

void KeepToScreen(GameObject* object, Vector2 corner) {
    // Adds an anchor without looking for one, while InPortrait reuses the one it finds. Called in
    // the other order, the object would carry two.
    auto* anchor = object->AddComponent<engine::ScreenAnchor>();
    anchor->KeepCanvasPlace(corner);
}

void InPortrait(GameObject* object, Vector2 position, Vector2 size, Vector2 corner) {
    auto* anchor = object->GetComponent<engine::ScreenAnchor>();
    if (!anchor) {
        anchor = object->AddComponent<engine::ScreenAnchor>();
        // Corner {0, 0} ties the object to no edge. An anchor made by KeepToScreen skips this and
        // so keeps its landscape corner.
        anchor->KeepCanvasPlace({0, 0});
    }
    // A size given for one canvas is given for both: turning back restores the other.
    if (size.x > 0 && size.y > 0) anchor->landscape.size = object->transform()->size();
    // The landscape size is saved above before Fit runs, as Fit may already apply the portrait
    // place.
    anchor->portrait = engine::Placement{position, size, corner};
    anchor->Fit();
}

engine::AnimationCurve Curve(engine::AnimProperty property, std::initializer_list<engine::Keyframe> keys) {
    // The keys are copied into a vector, because the array behind a brace list dies with the
    // calling expression.
    return engine::AnimationCurve{property, std::vector<engine::Keyframe>(keys)};
}

engine::AnimationClipRef Clip(const std::string& name, float length, bool loop, std::initializer_list<engine::AnimationCurve> curves,
                              std::vector<engine::AnimationEvent> events) {
    // A new clip on each call, so changing one never alters another. The length is not checked
    // against the curves: callers end their keys at it.
    auto clip = std::make_shared<engine::AnimationClip>();
    clip->name = name;
    clip->length = length;
    clip->loop = loop;
    clip->curves = curves;
    clip->events = std::move(events);
    return clip;
}

}  // namespace scenes
