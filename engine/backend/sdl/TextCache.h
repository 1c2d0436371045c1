#pragma once
// TextCache lays text runs out with TextLayout and keeps their lines as textures: a run of the
// canvas by its owner (a Text's slot and generation) until its text, style or rectangle change
// or the owner goes, a GUI label by its content while it is drawn every frame. It answers the
// scene's and the GUI's measuring, so they can place the lines.
#include <cstdint>
#include <string>
#include <unordered_map>

#include "engine/backend/sdl/Fonts.h"
#include "engine/backend/sdl/SdlOwners.h"
#include "engine/backend/sdl/TextLayout.h"
#include "engine/ui/DrawList.h"

struct SDL_Renderer;

namespace engine {

class TextCache : public TextMeasure {
public:
    TextCache(SDL_Renderer* renderer, int maxTexture) : _renderer(renderer), _maxTexture(maxTexture) {}

    MeasuredText MeasureRun(uint64_t owner, const std::string& text, const TextRunStyle& style, int rectWidth,
                            int rectHeight) override;
    MeasuredText MeasureLabel(const std::string& text, const TextRunStyle& style, int rectWidth, int rectHeight) override;

    // The lines of a measured run or label; null when gone.
    const PaintTexture* Run(uint64_t key) const;
    const PaintTexture* Label(uint64_t key) const;

    void BeginFrame(int64_t frame) { _frame = frame; }
    // Labels not measured in this frame are dropped (the frame-rate text changes every frame).
    void EndLabels();
    // Runs whose owner is gone, or unused for a while, give their lines back.
    void Sweep();
    void Clear();

    Fonts& fonts() { return _fonts; }
    int renders = 0;  // layouts made (counted by whoever reads it)

private:
    struct Entry {
        std::string text;
        TextRunStyle style;
        int rectWidth = 0, rectHeight = 0;
        PaintTexture lines;
        MeasuredText measured;
        int64_t lastUsed = 0;
    };
    MeasuredText Measure(Entry& e, uint64_t key, const std::string& text, const TextRunStyle& style, int rectWidth,
                         int rectHeight);

    SDL_Renderer* _renderer;
    int _maxTexture;
    Fonts _fonts;
    std::unordered_map<uint64_t, Entry> _runs;
    std::unordered_map<uint64_t, Entry> _labels;
    int64_t _frame = 0;
    uint64_t _nextVersion = 1;
};

}  // namespace engine
