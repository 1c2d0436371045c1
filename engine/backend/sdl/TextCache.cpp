/*
 * Lays a text out only when its content, style or rectangle differs from what its entry last held,
 * and otherwise hands back the stored measurement. Runs are found by owner and labels by a hash of
 * their content, but both go through the same Measure. The key in the result is what Run or Label
 * later takes to find the texture. BeginFrame must come before the frame's measuring, since
 * EndLabels and Sweep judge age by its number.
 */
#include "engine/backend/sdl/TextCache.h"

#include <SDL.h>

#include <functional>

#include "engine/core/Object.h"

namespace engine {

namespace {
constexpr int64_t kKeepFrames = 120;

void Mix(uint64_t& h, uint64_t v) { h ^= v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2); }

uint64_t ColorBits(const Color& c) {
    auto b = [](float v) { return static_cast<uint64_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
    return b(c.r) << 24 | b(c.g) << 16 | b(c.b) << 8 | b(c.a);
}
}  // namespace

MeasuredText TextCache::Measure(Entry& e, uint64_t key, const std::string& text, const TextRunStyle& style,
                                int rectWidth, int rectHeight) {
    e.lastUsed = _frame;
    if (e.lines && e.text == text && e.style == style && e.rectWidth == rectWidth && e.rectHeight == rectHeight)
        return e.measured;
    // Emptied first, so a failed layout leaves no old lines under the new text; with no lines
    // stored, the next call tries again.
    e.lines = {};
    e.measured = {};
    e.text = text;
    e.style = style;
    e.rectWidth = rectWidth;
    e.rectHeight = rectHeight;
    TextLook look;
    static_cast<TextRunStyle&>(look) = style;
    look.maxSide = _maxTexture;
    TextImage image = TextLayout::Render(_fonts, text, look, rectWidth, rectHeight);
    ++renders;
    SurfacePtr surface(image.surface);
    if (!surface) return {};
    e.lines = MakePaintTexture(_renderer, surface.get());
    if (!e.lines) return {};
    // A fresh version marks new pixels even when the key is unchanged.
    e.measured = {key, _nextVersion++, surface->w, surface->h, image.rectX, image.rectY};
    return e.measured;
}

MeasuredText TextCache::MeasureRun(uint64_t owner, const std::string& text, const TextRunStyle& style, int rectWidth,
                                   int rectHeight) {
    return Measure(_runs[owner], owner, text, style, rectWidth, rectHeight);
}

MeasuredText TextCache::MeasureLabel(const std::string& text, const TextRunStyle& style, int rectWidth, int rectHeight) {
    // Keyed by content; two different labels with the same key only lay each other out again.
    uint64_t key = std::hash<std::string>{}(text);
    Mix(key, static_cast<uint64_t>(style.pixelSize));
    Mix(key, static_cast<uint64_t>(style.alignment) << 1 | (style.wrap ? 1 : 0));
    Mix(key, ColorBits(style.color));
    // The unsigned 32-bit cast keeps a negative height from spreading its sign over the width's
    // bits.
    Mix(key, static_cast<uint64_t>(rectWidth) << 32 | static_cast<uint32_t>(rectHeight));
    return Measure(_labels[key], key, text, style, rectWidth, rectHeight);
}

const PaintTexture* TextCache::Run(uint64_t key) const {
    auto it = _runs.find(key);
    // Points into the map's entry, so it is valid only until that entry is erased.
    return it != _runs.end() && it->second.lines ? &it->second.lines : nullptr;
}

const PaintTexture* TextCache::Label(uint64_t key) const {
    auto it = _labels.find(key);
    return it != _labels.end() && it->second.lines ? &it->second.lines : nullptr;
}

void TextCache::EndLabels() {
    for (auto it = _labels.begin(); it != _labels.end();)
        it = it->second.lastUsed < _frame ? _labels.erase(it) : std::next(it);
}

void TextCache::Sweep() {
    for (auto it = _runs.begin(); it != _runs.end();) {
        // Key 0x0000000500000002 is slot 5, generation 2.
        const uint32_t slot = static_cast<uint32_t>(it->first >> 32), generation = static_cast<uint32_t>(it->first);
        const bool gone = !Object::Find(slot, generation);
        // At frame 500 a run last used at 380 stays and one from 379 goes.
        it = gone || it->second.lastUsed < _frame - kKeepFrames ? _runs.erase(it) : std::next(it);
    }
}

// _nextVersion keeps counting, so no version is reused afterwards.
void TextCache::Clear() {
    _runs.clear();
    _labels.clear();
}

}  // namespace engine
