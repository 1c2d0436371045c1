#pragma once
// The immediate-mode GUI, used inside OnGUI: labels with a style, textures stretched over a
// rectangle and invisible buttons. Rectangles are in screen pixels, origin top-left. Calls are
// recorded during the GUI passes and drawn over the scene by the renderer.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/io/Texture.h"
#include "engine/ui/DrawList.h"
#include "engine/ui/Text.h"

namespace engine {

struct GUIStyle {
    TextAnchor alignment = TextAnchor::UpperLeft;
    int fontSize = 14;  // pixels
    Color textColor = Color::Black();
    bool wordWrap = false;
};

class GUI {
public:
    static void Label(Rect screenRect, const std::string& text, const GUIStyle& style);
    static void DrawTexture(Rect screenRect, const std::shared_ptr<Texture>& texture);
    // An invisible button: true in the pass after a press and release inside the rectangle.
    static bool Button(Rect screenRect);

    struct Command {
        enum class Kind { Label, Texture } kind;
        Rect rect;
        std::string text;
        GUIStyle style;
        std::shared_ptr<Texture> texture;
    };
    // Engine side: the commands of this frame's passes, cleared at each pass start.
    static const std::vector<Command>& commands();
    static void BeginPasses();
    // This frame's commands appended to a draw list, over the scene, unclipped.
    static void AppendTo(DrawList& list, TextMeasure& measure);
    static void Install();
};

}  // namespace engine
