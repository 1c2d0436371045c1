#pragma once
// SceneDraw walks the shown scene and then the kept objects' scene (kept objects on top), each
// tree in hierarchy order (later siblings on top; inactive objects and disabled graphics
// skipped), into a draw list: an Image as a picture or a plain rectangle, a Text as a run of
// lines the painter measures, and everything under an object that clips its children cut to
// that object's rectangle. The canvas of the moment is placed on the screen by the main camera; on
// a screen of other proportions what the scene has beyond the canvas shows too, over the
// background colour (there are no bars). What lies under an object drawn over the GUI (see
// Component::DrawsOverGUI) goes, in the same order and clips, into a list of its own that the
// renderer appends after the immediate-mode GUI's commands; what lies under an object drawn over
// all (Component::DrawsOverAll) goes at the end of that list, over the cards of every scene.
#include <vector>

#include "engine/core/Math.h"
#include "engine/ui/DrawList.h"

namespace engine {

class Text;
class Transform;

namespace SceneDraw {

// How a Text widget's lines are drawn when laid out at the given screen scale.
TextRunStyle RunStyleOf(const Text& text, float scale);

void Build(DrawList& list, TextMeasure& measure, Color background, std::vector<DrawItem>& overGui);

// A rectangle of an object's own frame on the screen.
ScreenQuad ScreenQuadOf(const Transform& t, const Rect& local);

}  // namespace SceneDraw

}  // namespace engine
