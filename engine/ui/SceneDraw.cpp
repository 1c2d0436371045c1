/*
 * Walks the object trees of the active scene, then of the kept one, and turns what shows into draw
 * items in screen pixels. Tree goes down parent first, and Picture and Words append to the layer
 * in force: under the GUI, over it, or over everything. The upper two layers stay out of
 * list.items: Build hands them back in overGui, the topmost last. Their clip numbers point into
 * list.clips, so they belong with this list only.
 */
#include "engine/ui/SceneDraw.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Camera.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Screen.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/io/Texture.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace engine::SceneDraw {

// Maps each corner by itself, so the object's rotation and mirroring carry over into the quad; r
// is in the object's own units, with y up.
ScreenQuad ScreenQuadOf(const Transform& t, const Rect& r) {
    const Camera& cam = Camera::main();
    auto at = [&](float x, float y) { return cam.WorldToScreenPoint(t.TransformPoint({x, y, 0})).xy(); };
    return {at(r.xMin(), r.yMin()), at(r.xMin(), r.yMax()), at(r.xMax(), r.yMax()), at(r.xMax(), r.yMin())};
}

TextRunStyle RunStyleOf(const Text& text, float s) {
    TextRunStyle style;
    style.pixelSize = std::max(1, static_cast<int>(std::lround(text.fontSize * s)));
    style.bold = text.bold;
    // Alpha goes on the draw item instead, so a fade leaves the style given to the measurer
    // unchanged.
    style.color = {text.color.r, text.color.g, text.color.b, 1};
    style.alignment = text.alignment;
    style.richText = text.richText;
    style.wrap = text.wrap;
    style.bestFit = text.bestFit;
    style.shrinkToFit = text.shrinkToFit;
    style.minPixelSize = std::max(1, static_cast<int>(std::lround(4 * s)));
    style.outlineColor = text.outlineColor;
    return style;
}

namespace {

// The state of one walk: Tree changes out and clip on the way down and puts them back on the way
// up, so siblings are not affected. clip starts at 0, so list.clips must hold its first rectangle
// before Tree runs.
struct Walk {
    DrawList& list;
    TextMeasure& measure;
    std::vector<DrawItem>& overGui;
    std::vector<DrawItem>& overAll;
    std::vector<DrawItem>* out = &list.items;  // under the GUI, or, below an object drawn over it, over it
    int clip = 0;  // the clip in force: the canvas, or the innermost clipping view

    void Picture(const Image& image) {
        const float alpha = image.EffectiveAlpha();
        if (alpha <= 0.002f) return;
        const Transform& t = *image.transform();
        Rect r = t.rect();
        const auto& sprite = image.activeSprite();
        DrawItem item;
        item.clip = clip;
        if (!sprite) {
            // An image without a picture is a plain coloured rectangle.
            item.kind = DrawItem::Kind::Fill;
            item.quad = ScreenQuadOf(t, r);
            item.tint = image.color;
            item.alpha = alpha;
            out->push_back(std::move(item));
            ++list.images;
            return;
        }
        if (!sprite->texture) return;
        if (image.preserveAspect && sprite->width() > 0 && sprite->height() > 0 && r.width > 0 && r.height > 0) {
            const float pictureAspect = sprite->width() / sprite->height();
            // Wider than the picture: the height is kept, the width cut and centred. A 200 x 100
            // rectangle with a square picture gives w = 100 and moves x by 50.
            if (r.width / r.height > pictureAspect) {
                const float w = r.height * pictureAspect;
                r = {r.x + (r.width - w) * 0.5f, r.y, w, r.height};
            } else {
                const float h = r.width / pictureAspect;
                r = {r.x, r.y + (r.height - h) * 0.5f, r.width, h};
            }
        }
        item.kind = DrawItem::Kind::Picture;
        item.quad = ScreenQuadOf(t, r);
        item.tint = image.color;
        item.alpha = alpha;
        item.texture = sprite->texture;
        // DrawItem's == leaves out the texture pointer, so this number is what tells one picture
        // from another there.
        item.picture = sprite->texture->version;
        out->push_back(std::move(item));
        ++list.images;
    }

    void Words(const Text& text) {
        if (text.text.empty()) return;
        const float alpha = text.EffectiveAlpha();
        if (alpha <= 0.002f) return;
        const Transform& t = *text.transform();
        const Rect r = t.rect();
        // Laid out at the camera's scale, so one glyph pixel is one screen pixel at rest; the
        // object's own scale and rotation then act on the finished lines.
        const float s = Camera::main().scale();
        const int rw = static_cast<int>(std::lround(r.width * s)), rh = static_cast<int>(std::lround(r.height * s));
        const TextRunStyle style = RunStyleOf(text, s);
        // Slot in the high half, generation in the low: slot 3 with generation 2 gives
        // 0x300000002, and a new generation in that slot is a new owner.
        const uint64_t owner = (static_cast<uint64_t>(text.slot()) << 32) | text.generation();
        const MeasuredText m = measure.MeasureRun(owner, text.text, style, rw, rh);
        if (!m) return;
        // Object units per laid-out pixel. It divides by the rounded rw, so that rw pixels span
        // the rectangle exactly: 100.2 units at scale 1.5 are 150 pixels of 0.668 units.
        const float ux = r.width > 0 && rw > 0 ? r.width / rw : 1 / s;
        const float uy = r.height > 0 && rh > 0 ? r.height / rh : 1 / s;
        // The lines in the object's units: the rectangle's top-left corner sits at (rectX, rectY).
        const float left = r.xMin() - m.rectX * ux;
        // rectY counts down from the top of the lines while y here goes up, hence the plus: rectY
        // = 10 at uy = 0.5 puts their top 5 units above the rectangle.
        const float top = r.yMax() + m.rectY * uy;
        const Rect local{left, top - m.height * uy, m.width * ux, m.height * uy};
        DrawItem item;
        item.kind = DrawItem::Kind::Text;
        item.clip = clip;
        item.quad = ScreenQuadOf(t, local);
        item.alpha = alpha;
        item.text = m.key;
        item.textVersion = m.version;
        out->push_back(std::move(item));
        ++list.texts;
    }

    // The object's screen bounds within the clip in force; false when nothing of it shows.
    bool ClipTo(const GameObject& object) {
        const ScreenQuad q = ScreenQuadOf(*object.transform(), object.transform()->rect());
        // Clips are upright rectangles, so a turned object clips to the box around its four
        // corners.
        const float xs[4] = {q.bl.x, q.tl.x, q.tr.x, q.br.x}, ys[4] = {q.bl.y, q.tl.y, q.tr.y, q.br.y};
        const ClipRect outer = list.clips[clip];
        int x0 = std::max(outer.x, static_cast<int>(std::lround(*std::min_element(xs, xs + 4))));
        int y0 = std::max(outer.y, static_cast<int>(std::lround(*std::min_element(ys, ys + 4))));
        int x1 = std::min(outer.x + outer.w, static_cast<int>(std::lround(*std::max_element(xs, xs + 4))));
        int y1 = std::min(outer.y + outer.h, static_cast<int>(std::lround(*std::max_element(ys, ys + 4))));
        if (x1 <= x0 || y1 <= y0) return false;
        list.clips.push_back({x0, y0, x1 - x0, y1 - y0});
        clip = static_cast<int>(list.clips.size()) - 1;
        return true;
    }

    void Tree(const GameObject& object) {
        if (!object.activeSelf()) return;
        const int outer = clip;
        std::vector<DrawItem>* const outerOut = out;
        // Drawing over all wins whatever the order of the components, and objects below such a one
        // stay in that layer.
        for (auto& c : object.components()) {
            if (!c->enabled()) continue;
            if (c->DrawsOverAll()) {
                out = &overAll;
                break;
            }
            if (c->DrawsOverGUI() && out != &overAll) out = &overGui;
        }
        for (auto& c : object.components())
            if (c->enabled() && c->ClipsChildren()) {
                // Nothing of the object shows, so its whole subtree is skipped. Only out needs
                // putting back, as a failed ClipTo leaves clip alone.
                if (!ClipTo(object)) {
                    out = outerOut;
                    return;
                }
                break;
            }
        // Own graphics come before the children, so the children lie on top within a layer.
        for (auto& c : object.components()) {
            if (!c->enabled()) continue;
            if (auto* image = dynamic_cast<const Image*>(c.get()))
                Picture(*image);
            else if (auto* text = dynamic_cast<const Text*>(c.get()))
                Words(*text);
        }
        for (auto& child : object.children()) Tree(*child);
        clip = outer;
        out = outerOut;
    }
};

}  // namespace

void Build(DrawList& list, TextMeasure& measure, Color background, std::vector<DrawItem>& overGui) {
    list.Clear();
    overGui.clear();
    list.width = Screen::width();
    list.height = Screen::height();
    list.background = background;
    // The whole screen is drawn on, beyond the canvas too: the scene decides what shows there.
    list.clips.push_back({0, 0, list.width, list.height});
    std::vector<DrawItem> overAll;
    Walk walk{list, measure, overGui, overAll};
    World& world = World::Get();
    // The kept scene is walked second, so its items lie above the active scene's within each
    // layer.
    for (Scene* scene : {world.activeScene(), world.keptScene()}) {
        if (!scene) continue;
        for (size_t i = 0; i < scene->roots().size(); ++i) walk.Tree(*scene->roots()[i]);
    }
    // What is drawn over everything comes last, over the cards of every scene.
    for (DrawItem& item : overAll) overGui.push_back(std::move(item));
}

}  // namespace engine::SceneDraw
