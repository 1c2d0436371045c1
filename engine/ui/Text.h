#pragma once
// Text draws a string in its object's rectangle: font size in canvas units, colour, alignment,
// wrapping between words inside the rectangle, a smaller size when it does not fit, and <color=#rrggbbaa>...</color> rich text. The rendered text
// is cached by the renderer until the text, size or colour change.
#include <string>

#include "engine/ui/Graphic.h"
#include "engine/ui/TextAnchor.h"

namespace engine {

class Text : public Graphic {
public:
    Text() { raycastTarget = false; }
    std::string text;
    int fontSize = 40;
    bool bold = true;
    TextAnchor alignment = TextAnchor::MiddleCenter;
    bool richText = true;
    bool wrap = true;
    // Shrinks the drawn size so the text fits its rectangle (never grows it), as small as needed.
    bool bestFit = false;
    // A word wider than the line or a text taller than the rectangle is drawn smaller, down to
    // 60 % of fontSize. Off for a text that is meant to run long (a log in a scroll view).
    bool shrinkToFit = true;
    Color outlineColor = Color::Clear();
};

}  // namespace engine
