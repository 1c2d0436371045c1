#pragma once
// DrawList is one frame's picture as the canvas gives it to a painter, in screen pixels and free
// of any backend: the background colour under everything, the clip rectangles (the first is the
// whole screen), then the items in
// drawing order (later on top): pictures and plain rectangles as quads with their tint, text
// runs placed by their measured lines, the immediate-mode GUI's labels and pictures over
// them, and last what the scene draws over the GUI (full-screen cards) and over all (a modal panel). Two lists that compare equal paint the same pixels, so a frame whose list equals
// the last one presented needs neither painting nor presenting.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/ui/TextAnchor.h"

namespace engine {

class Texture;

struct ClipRect {
    int x = 0, y = 0, w = 0, h = 0;
    bool operator==(const ClipRect&) const = default;
};

// Four corners in screen pixels (y down): bottom-left, top-left, top-right, bottom-right of the
// drawn rectangle in its own frame, so a turned or mirrored rectangle keeps its orientation.
struct ScreenQuad {
    Vector2 bl, tl, tr, br;
    bool operator==(const ScreenQuad&) const = default;
};

// How a text run is drawn, in screen pixels.
struct TextRunStyle {
    int pixelSize = 14;
    bool bold = true;
    Color color = Color::Black();
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool richText = true;
    bool wrap = true;
    bool bestFit = false;
    int minPixelSize = 4;
    bool shrinkToFit = false;
    Color outlineColor = Color::Clear();
    bool operator==(const TextRunStyle&) const = default;
};

// A text run's lines as the painter made them: which lines (key and version, the version changes
// whenever they are made again), their size, and where the run's rectangle lies in them.
struct MeasuredText {
    uint64_t key = 0;
    uint64_t version = 0;
    int width = 0, height = 0;
    int rectX = 0, rectY = 0;
    explicit operator bool() const { return version != 0; }
};

// The painter's side of text: lays a run out (or finds it laid out) and says where it lies.
class TextMeasure {
public:
    virtual ~TextMeasure() = default;
    // A run of the canvas, kept across frames by its owner (a Text's slot and generation).
    virtual MeasuredText MeasureRun(uint64_t owner, const std::string& text, const TextRunStyle& style, int rectWidth,
                                    int rectHeight) = 0;
    // A GUI label, kept while it is drawn every frame.
    virtual MeasuredText MeasureLabel(const std::string& text, const TextRunStyle& style, int rectWidth, int rectHeight) = 0;
};

struct DrawItem {
    enum class Kind : uint8_t { Picture, Fill, Text, ScreenText };
    Kind kind = Kind::Fill;
    int clip = -1;  // index into the list's clips; -1: not clipped
    ScreenQuad quad;  // ScreenText: its tl is the top-left pixel, its br the bottom-right
    Color tint = Color::White();
    float alpha = 1;
    std::shared_ptr<Texture> texture;  // Picture
    uint64_t picture = 0;              // Picture: the texture's identity
    uint64_t raster = 0;               // Picture: which raster of it the painter chose (0: none yet)
    uint64_t text = 0, textVersion = 0;  // Text, ScreenText

    bool operator==(const DrawItem& o) const {
        return kind == o.kind && clip == o.clip && quad == o.quad && tint == o.tint && alpha == o.alpha &&
               picture == o.picture && raster == o.raster && text == o.text && textVersion == o.textVersion;
    }
};

struct DrawList {
    int width = 0, height = 0;  // the screen
    Color background = Color::Black();
    std::vector<ClipRect> clips;
    std::vector<DrawItem> items;

    // Work the canvas asked for in building this list (not part of what is drawn).
    int images = 0, texts = 0;

    void Clear() {
        clips.clear();
        items.clear();
        images = texts = 0;
    }
    bool operator==(const DrawList& o) const {
        return width == o.width && height == o.height && background == o.background && clips == o.clips &&
               items == o.items;
    }
};

}  // namespace engine
