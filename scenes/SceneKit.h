#pragma once
// SceneKit is the small vocabulary the scene builders are written in: rectangles, pictures,
// labels, buttons and animation clips, placed in canvas units (1920 x 1080, or 1080 x 1920 for a
// portrait place; origin at the centre, y up). Nothing here knows the game; it only shortens the builders.
#include <functional>
#include <initializer_list>
#include <string>

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace scenes {

using engine::GameObject;
using engine::Vector2;

// An object with a rectangle of the given size at a local position.
GameObject* Rect(GameObject* parent, const std::string& name, Vector2 position, Vector2 size);
// The canvas root: 1920 x 1080 at the world origin.
GameObject* Canvas(const std::string& name = "Canvas");
// A picture; a zero size takes the picture's own size.
engine::Image* Picture(GameObject* parent, const std::string& name, const std::string& spritePath, Vector2 position,
                       Vector2 size = {0, 0});
engine::Text* Label(GameObject* parent, const std::string& name, const std::string& text, int fontSize, Vector2 position,
                    Vector2 size, engine::Color color = {0.2f, 0.16f, 0.3f, 1},
                    engine::TextAnchor alignment = engine::TextAnchor::MiddleCenter);
// A picture that clicks; the action runs on each click.
engine::Button* PictureButton(GameObject* parent, const std::string& name, const std::string& spritePath, Vector2 position,
                              Vector2 size, std::function<void()> onClick = {});
// A wide picture button with a label on it.
engine::Button* TextButton(GameObject* parent, const std::string& name, const std::string& spritePath, Vector2 position,
                           Vector2 size, const std::string& text, int fontSize, std::function<void()> onClick = {},
                           engine::Color labelColor = engine::Color::White());

// Keeps the object at its place relative to a corner or edge of the screen (-1, 0 or 1 on each
// axis), not of the canvas, on screens of other proportions.
void KeepToScreen(GameObject* object, Vector2 corner);
// The object's place on the portrait canvas (1080 x 1920): its position, its size (zero: the one
// it has) and the corner or edge of the screen it keeps to (zero: none). Its place on the
// landscape canvas is where it stands now, kept to the corner KeepToScreen gave it, if any.
void InPortrait(GameObject* object, Vector2 position, Vector2 size = {}, Vector2 corner = {});

// Animation data.
engine::AnimationCurve Curve(engine::AnimProperty property, std::initializer_list<engine::Keyframe> keys);
engine::AnimationClipRef Clip(const std::string& name, float length, bool loop, std::initializer_list<engine::AnimationCurve> curves,
                              std::vector<engine::AnimationEvent> events = {});

}  // namespace scenes
