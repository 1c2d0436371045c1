// The immediate-mode GUI's commands as draw-list items: pictures stretched over their rectangle
// and labels placed by their measured lines, in screen pixels.
#include <algorithm>
#include <cmath>

#include "engine/gui/GUI.h"

namespace engine {

void GUI::AppendTo(DrawList& list, TextMeasure& measure) {
    for (const Command& c : commands()) {
        // An empty or negative rectangle draws nothing; the remaining items keep the order in
        // which the commands were recorded.
        if (c.rect.width <= 0 || c.rect.height <= 0) continue;
        DrawItem item;
        if (c.kind == Command::Kind::Texture) {
            if (!c.texture) continue;
            item.kind = DrawItem::Kind::Picture;
            // Corners run bottom-left, top-left, top-right, bottom-right, with y growing
            // downwards: a 100 by 50 rectangle at (10, 20) starts at (10, 70), then (10, 20).
            item.quad = {{c.rect.x, c.rect.yMax()}, {c.rect.x, c.rect.y}, {c.rect.xMax(), c.rect.y}, {c.rect.xMax(), c.rect.yMax()}};
            item.texture = c.texture;
            item.picture = c.texture->version;
            list.items.push_back(std::move(item));
            continue;
        }
        if (c.text.empty()) continue;
        TextRunStyle style;
        style.pixelSize = std::max(1, c.style.fontSize);
        style.bold = false;
        // The colour is passed opaque because the label's own alpha travels on the item below;
        // passing it here too would give it twice.
        style.color = {c.style.textColor.r, c.style.textColor.g, c.style.textColor.b, 1};
        style.alignment = c.style.alignment;
        style.wrap = c.style.wordWrap;
        const int rw = static_cast<int>(std::lround(c.rect.width)), rh = static_cast<int>(std::lround(c.rect.height));
        const MeasuredText m = measure.MeasureLabel(c.text, style, rw, rh);
        if (!m) continue;
        // Whole pixels throughout: an x of 10.6 rounds to 11, and a rectX of 2 then puts the left
        // edge at 9.
        const float x = static_cast<float>(static_cast<int>(std::lround(c.rect.x)) - m.rectX);
        const float y = static_cast<float>(static_cast<int>(std::lround(c.rect.y)) - m.rectY);
        const float w = static_cast<float>(m.width), h = static_cast<float>(m.height);
        item.kind = DrawItem::Kind::ScreenText;
        // The quad takes the measured size, not the label's rectangle, so the text is not
        // stretched to fill it.
        item.quad = {{x, y + h}, {x, y}, {x + w, y}, {x + w, y + h}};
        item.alpha = c.style.textColor.a;
        item.text = m.key;
        item.textVersion = m.version;
        list.items.push_back(std::move(item));
    }
}

}  // namespace engine
