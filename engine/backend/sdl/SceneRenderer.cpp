/*
 * Draws the scene and the immediate-mode GUI straight onto an SDL renderer, once per frame in
 * three phases. DrawScene advances the frame counter, clears the target and walks the object
 * trees, DrawGui draws the GUI commands on top, and Present keeps a copy if asked and shows the
 * result. Pictures and texts pass through caches of textures stamped with the frame counter, which
 * lets Sweep drop what has gone unused. DrawScene has to come first in a frame, because the stamps
 * and the statistics start there. SavePng writes the kept copy, or else the target's current
 * pixels.
 */
#include "engine/backend/sdl/SceneRenderer.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <numbers>

#include "engine/core/Camera.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Screen.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/device/Log.h"
#include "engine/gui/GUI.h"
#include "engine/io/Texture.h"
#include "engine/ui/Image.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"

namespace engine {

namespace {

// Values outside 0 to 1 saturate instead of wrapping: 0.5 becomes 128, and -0.2 becomes 0.
Uint8 Byte(float v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

float Length(Vector2 v) { return std::sqrt(v.x * v.x + v.y * v.y); }

// A picture unused for this many frames gives its other sizes back; a text its lines.
constexpr int64_t kKeepFrames = 120;
// Frames that must pass after a new exact SVG raster before another size may get one.
constexpr int64_t kExactEvery = 30;

}  // namespace

// Lowers the texture side limit to what the renderer reports; if the query fails the limit stays
// as it was.
SceneRenderer::SceneRenderer(SDL_Renderer* renderer) : _renderer(renderer) {
    SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_BLEND);
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(_renderer, &info) == 0) {
        // 0: no limit (the software renderer).
        if (info.max_texture_width > 0) _maxTexture = std::min(_maxTexture, info.max_texture_width);
        if (info.max_texture_height > 0) _maxTexture = std::min(_maxTexture, info.max_texture_height);
    }
}

// The hooks capture this object, so they are removed first. The SDL renderer must still exist
// here, because the cached textures are destroyed through it.
SceneRenderer::~SceneRenderer() {
    Uninstall();
    ClearCaches();
    if (_lastFrame) SDL_FreeSurface(_lastFrame);
}

void SceneRenderer::Install() {
    // Makes a second Install harmless: without it the old hooks would stay registered and each
    // phase would run twice.
    Uninstall();
    Engine& e = Engine::Get();
    _hooks.push_back(e.AddHook(FramePhase::Draw, [this] { DrawScene(); }));
    _hooks.push_back(e.AddHook(FramePhase::GuiEnd, [this] { DrawGui(); }));
    _hooks.push_back(e.AddHook(FramePhase::Present, [this] { Present(); }));
}

void SceneRenderer::Uninstall() {
    for (int id : _hooks) Engine::Get().RemoveHook(id);
    _hooks.clear();
}

// Destroys the textures before emptying the maps, since the entries hold plain pointers that free
// nothing themselves. Later drawing fills the caches again.
void SceneRenderer::ClearCaches() {
    for (auto& [key, p] : _pictures) {
        if (p.native) DestroyTexture(p.native);
        for (auto& [size, s] : p.sizes) DestroyTexture(s.texture);
    }
    _pictures.clear();
    for (auto& [key, t] : _texts) FreeText(t);
    _texts.clear();
    for (auto& [key, t] : _guiLabels) FreeText(t);
    _guiLabels.clear();
}

void SceneRenderer::FreeText(TextEntry& e) {
    if (e.texture) DestroyTexture(e.texture);
    e.texture = nullptr;
}

int SceneRenderer::SvgBucket(float pixels) {
    // Four steps per octave (about 19 % apart), so a scale animation rasterises a picture a few
    // times at most, and every size is drawn at most 19 % smaller than rasterised.
    if (pixels <= 8) return 8;
    // The size is counted in quarter octaves above 8 and rounded up: 100 pixels is 14.6 steps, so
    // 15, which gives 107.6 and then 108. The small subtractions stop floating-point noise from
    // pushing an exact step up by one, so 16 stays 16.
    double steps = std::ceil(std::log2(pixels / 8.0) * 4.0 - 1e-9);
    return static_cast<int>(std::ceil(8.0 * std::pow(2.0, steps / 4.0) - 1e-6));
}

void SceneRenderer::DestroyTexture(SDL_Texture* texture) {
    // The set remembers textures by address. SDL may hand the same address to a later texture,
    // which would then pass for opaque, so the entry goes before the texture does.
    _opaque.erase(texture);
    SDL_DestroyTexture(texture);
}

// Makes a texture and notes whether its pixels are all opaque. The surface stays the caller's to
// free; null comes back when the conversion or the texture fails.
SDL_Texture* SceneRenderer::FromSurface(SDL_Surface* surface) {
    // ARGB is what renderers take natively, and what the software blitter blends fast onto the
    // screen's XRGB; other layouts go through its slow per-pixel path.
    SDL_Surface* argb = surface->format->format == SDL_PIXELFORMAT_ARGB8888
                            ? surface
                            : SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0);
    if (!argb) return nullptr;
    SDL_Texture* t = SDL_CreateTextureFromSurface(_renderer, argb);
    // A picture without any transparency is copied rather than blended when drawn upright.
    bool opaque = t != nullptr;
    SDL_LockSurface(argb);
    for (int y = 0; y < argb->h && opaque; ++y) {
        const Uint32* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(argb->pixels) + y * argb->pitch);
        // In ARGB8888 the alpha is the top byte of the 32-bit value. The first pixel below 255
        // settles the answer and ends both loops.
        for (int x = 0; x < argb->w; ++x)
            if ((row[x] >> 24) != 0xFF) {
                opaque = false;
                break;
            }
    }
    SDL_UnlockSurface(argb);
    // Frees just the converted copy; when no conversion was needed argb is the caller's own
    // surface.
    if (argb != surface) SDL_FreeSurface(argb);
    if (!t) return nullptr;
    if (opaque) _opaque.insert(t);
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
    return t;
}

// Finds or makes the texture for a picture at a size in screen pixels. An SVG tries a raster for
// that size and falls back on its native size; other pictures have the native texture alone. The
// cache keeps ownership of the returned texture.
SDL_Texture* SceneRenderer::TextureFor(const std::shared_ptr<Texture>& texture, float drawnWidth, float drawnHeight) {
    if (!texture) return nullptr;
    PictureEntry& entry = _pictures[texture->version];
    // A new entry's weak pointer counts as expired, so this also fills it in. Holding it weakly
    // lets Sweep notice when the picture is gone.
    if (entry.source.expired()) entry.source = texture;
    // A picture marked as failed is not tried again on each frame.
    if (entry.failed) return nullptr;
    if (texture->isSvg && texture->width > 0 && texture->height > 0) {
        // Returns the cached raster under this key and stamps it as used, or makes it at w by h. A
        // failed raster is not stored and yields null, which leads to the native size below.
        auto use = [&](uint64_t key, int w, int h) -> SDL_Texture* {
            auto it = entry.sizes.find(key);
            if (it != entry.sizes.end()) {
                it->second.lastUsed = _frame;
                return it->second.texture;
            }
            SDL_Surface* raster = texture->RasterizeSvg(w, h);
            if (!raster) return nullptr;
            SDL_Texture* t = FromSurface(raster);
            SDL_FreeSurface(raster);
            ++_stats.rasterised;
            if (t) entry.sizes[key] = {t, _frame};
            return t;
        };
        // At rest a picture is rasterised at exactly the size it is drawn, so it is copied
        // pixel for pixel. One whose size keeps changing (a scale animation) gets a new exact
        // raster at most every kExactEvery frames and in between the nearest larger step size.
        const int w = std::clamp(static_cast<int>(std::lround(drawnWidth)), 1, _maxTexture);
        const int h = std::clamp(static_cast<int>(std::lround(drawnHeight)), 1, _maxTexture);
        // Width sits above the low 16 bits and height within them, so 200 by 100 and 100 by 200
        // get different keys.
        const uint64_t exactKey = (static_cast<uint64_t>(w) << 16) | static_cast<uint64_t>(h);
        SDL_Texture* t = nullptr;
        // A size already cached is used at once, however recent the last raster. Zero means no
        // exact raster has been made yet.
        if (entry.sizes.count(exactKey) || entry.lastExactRaster == 0 || _frame - entry.lastExactRaster >= kExactEvery) {
            if (!entry.sizes.count(exactKey)) entry.lastExactRaster = _frame;
            t = use(exactKey, w, h);
        } else {
            const float nw = static_cast<float>(texture->width), nh = static_cast<float>(texture->height);
            const float longest = std::max(nw, nh);
            // The larger of the two ratios decides, so neither side is rasterised too small. A 100
            // by 50 picture drawn at 203 by 102 needs 2.04 times its size, so the longest side
            // wants 204 and the step is 216.
            const float wanted = std::max(drawnWidth / nw, drawnHeight / nh) * longest;
            const int bucket = std::min(SvgBucket(wanted), _maxTexture);
            const float f = static_cast<float>(bucket) / longest;
            // Bit 40 keeps step keys apart from exact ones. Both sides use the same factor to keep
            // the picture's shape, 216 by 108 in that example.
            t = use((1ull << 40) | static_cast<uint64_t>(bucket), std::max(1, static_cast<int>(std::lround(nw * f))),
                    std::max(1, static_cast<int>(std::lround(nh * f))));
        }
        if (t) return t;
        // Fall back on the picture at its own size; Surface() logs once if that fails too.
        if (!entry.native) {
            SDL_Surface* surface = texture->Surface();
            if (!surface) {
                entry.failed = true;
                return nullptr;
            }
            entry.native = FromSurface(surface);
        }
        return entry.native;
    }
    if (!entry.native) {
        SDL_Surface* s = texture->Surface();
        if (!s) {
            entry.failed = true;
            return nullptr;
        }
        entry.native = FromSurface(s);
        if (!entry.native) {
            Log::Error("renderer: cannot make a texture of " + texture->path + ": " + SDL_GetError());
            entry.failed = true;
        }
    }
    return entry.native;
}

// Maps a rectangle in the object's own units to four screen points, in the order bottom left, top
// left, top right, bottom right. The top is yMax here because local y grows upward.
SceneRenderer::Quad SceneRenderer::ScreenQuad(const Transform& t, const Rect& r) const {
    const Camera& cam = Camera::main();
    auto at = [&](float x, float y) { return cam.WorldToScreenPoint(t.TransformPoint({x, y, 0})).xy(); };
    return {at(r.xMin(), r.yMin()), at(r.xMin(), r.yMax()), at(r.xMax(), r.yMax()), at(r.xMax(), r.yMin())};
}

namespace {
// Mirrored and half-turned quads pass as well, as the signs of the edges are not looked at;
// DrawQuad reads them to choose flips.
bool IsUpright(Vector2 across, Vector2 down) { return std::fabs(across.y) < 0.01f && std::fabs(down.x) < 0.01f; }

// An upright quad in whole pixels, so neighbouring pictures meet without seams; false when empty.
bool UprightPixels(Vector2 tl, Vector2 tr, Vector2 bl, SDL_Rect& out) {
    // Rounding the edges rather than the size is what closes the seams: a quad ending at 20.6 and
    // one starting there both use 21.
    const int x0 = static_cast<int>(std::lround(std::min(tl.x, tr.x)));
    const int x1 = static_cast<int>(std::lround(std::max(tl.x, tr.x)));
    const int y0 = static_cast<int>(std::lround(std::min(tl.y, bl.y)));
    const int y1 = static_cast<int>(std::lround(std::max(tl.y, bl.y)));
    out = SDL_Rect{x0, y0, x1 - x0, y1 - y0};
    return x1 > x0 && y1 > y0;
}
}  // namespace

// Draws a texture over a quad by the cheapest call that fits its shape: a plain copy when upright,
// a rotated copy for a turned rectangle, triangles for anything sheared. Modulation and blend mode
// stay on the texture afterwards, so each draw sets what it needs.
void SceneRenderer::DrawQuad(SDL_Texture* texture, const Quad& q, Color tint, float alpha) {
    SDL_SetTextureColorMod(texture, Byte(tint.r), Byte(tint.g), Byte(tint.b));
    SDL_SetTextureAlphaMod(texture, Byte(alpha));
    const Vector2 across = q.tr - q.tl, down = q.bl - q.tl;
    const float w = Length(across), h = Length(down);
    if (w < 0.01f || h < 0.01f) return;
    if (IsUpright(across, down)) {
        SDL_Rect dst;
        if (!UprightPixels(q.tl, q.tr, q.bl, dst)) return;
        // Skipping the blend ignores alpha altogether, so it takes a texture without transparency
        // and an undimmed draw.
        SDL_SetTextureBlendMode(texture, alpha >= 1 && _opaque.count(texture) ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
        // The snapped rectangle has lost its direction, so edges that run left or up are turned
        // into flips. A half turn sets both.
        int flip = (across.x < 0 ? SDL_FLIP_HORIZONTAL : 0) | (down.y < 0 ? SDL_FLIP_VERTICAL : 0);
        if (flip)
            SDL_RenderCopyEx(_renderer, texture, nullptr, &dst, 0, nullptr, static_cast<SDL_RendererFlip>(flip));
        else
            SDL_RenderCopy(_renderer, texture, nullptr, &dst);
        return;
    }
    const float dot = across.x * down.x + across.y * down.y;
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);  // a turned picture leaves corners to blend
    // Scaled by the side lengths, this accepts corners within about 0.06 degrees of square, for
    // small and large quads alike.
    if (std::fabs(dot) <= 1e-3f * w * h) {
        // A turned rectangle.
        const float cx = (q.tl.x + q.br.x) * 0.5f, cy = (q.tl.y + q.br.y) * 0.5f;
        const double angle = std::atan2(across.y, across.x) * 180.0 / std::numbers::pi;
        // The angle comes from the top edge alone. A negative cross product says the left edge
        // points to the other side of it, which a vertical flip corrects.
        const bool mirrored = across.x * down.y - across.y * down.x < 0;
        SDL_FRect dst{cx - w * 0.5f, cy - h * 0.5f, w, h};
        SDL_RenderCopyExF(_renderer, texture, nullptr, &dst, angle, nullptr, mirrored ? SDL_FLIP_VERTICAL : SDL_FLIP_NONE);
        return;
    }
    // Sheared by a rotated parent with an uneven scale: two textured triangles.
    SDL_Color c{Byte(tint.r), Byte(tint.g), Byte(tint.b), Byte(alpha)};
    SDL_Vertex v[4] = {
        {{q.tl.x, q.tl.y}, c, {0, 0}},
        {{q.tr.x, q.tr.y}, c, {1, 0}},
        {{q.br.x, q.br.y}, c, {1, 1}},
        {{q.bl.x, q.bl.y}, c, {0, 1}},
    };
    const int idx[6] = {0, 1, 2, 0, 2, 3};
    // Tint and alpha travel in the vertex colours here, so the texture's own modulation is made
    // neutral.
    SDL_SetTextureColorMod(texture, 255, 255, 255);
    SDL_SetTextureAlphaMod(texture, 255);
    SDL_RenderGeometry(_renderer, texture, v, 4, idx, 6);
}

void SceneRenderer::FillQuad(const Quad& q, Color color) {
    const Vector2 across = q.tr - q.tl, down = q.bl - q.tl;
    SDL_SetRenderDrawColor(_renderer, Byte(color.r), Byte(color.g), Byte(color.b), Byte(color.a));
    // Applies to the rectangle fill and also to the triangles below, which have no texture to take
    // a blend mode from.
    SDL_SetRenderDrawBlendMode(_renderer, Byte(color.a) == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    if (IsUpright(across, down)) {
        SDL_Rect r;
        if (UprightPixels(q.tl, q.tr, q.bl, r)) SDL_RenderFillRect(_renderer, &r);
        return;
    }
    SDL_Color c{Byte(color.r), Byte(color.g), Byte(color.b), Byte(color.a)};
    SDL_Vertex v[4] = {
        {{q.tl.x, q.tl.y}, c, {0, 0}},
        {{q.tr.x, q.tr.y}, c, {0, 0}},
        {{q.br.x, q.br.y}, c, {0, 0}},
        {{q.bl.x, q.bl.y}, c, {0, 0}},
    };
    const int idx[6] = {0, 1, 2, 0, 2, 3};
    SDL_RenderGeometry(_renderer, nullptr, v, 4, idx, 6);
}

// Draws an image component as a flat colour when it has no sprite, otherwise as its picture. A
// sprite without a texture draws nothing, and images that are skipped are not counted.
void SceneRenderer::DrawImage(const Image& image) {
    const float alpha = image.EffectiveAlpha();
    // At 0.002 the alpha is about half of one step in 255, so nothing visible is lost.
    if (alpha <= 0.002f) return;
    const Transform& t = *image.transform();
    Rect r = t.rect();
    const auto& sprite = image.activeSprite();
    if (!sprite) {
        // An image without a picture is a plain coloured rectangle.
        Color c = image.color;
        c.a = alpha;
        FillQuad(ScreenQuad(t, r), c);
        ++_stats.images;
        return;
    }
    if (!sprite->texture) return;
    if (image.preserveAspect && sprite->width() > 0 && sprite->height() > 0 && r.width > 0 && r.height > 0) {
        const float pictureAspect = sprite->width() / sprite->height();
        // Shrinks the rectangle to the picture's shape and centres it. A square picture in 200 by
        // 100 becomes 100 by 100, moved 50 to the right; in 100 by 200 it is moved 50 along y
        // instead.
        if (r.width / r.height > pictureAspect) {
            const float w = r.height * pictureAspect;
            r = {r.x + (r.width - w) * 0.5f, r.y, w, r.height};
        } else {
            const float h = r.width / pictureAspect;
            r = {r.x, r.y + (r.height - h) * 0.5f, r.width, h};
        }
    }
    const Quad q = ScreenQuad(t, r);
    // The edge lengths on screen give the raster size, so turning an object does not ask for a new
    // raster.
    SDL_Texture* texture = TextureFor(sprite->texture, Length(q.tr - q.tl), Length(q.bl - q.tl));
    if (!texture) return;
    DrawQuad(texture, q, image.color, alpha);
    ++_stats.images;
}

SceneRenderer::TextEntry* SceneRenderer::RenderedText(std::unordered_map<std::string, TextEntry>& cache,
                                                      const std::string& key, const std::string& text,
                                                      const TextLook& look, int rectWidth, int rectHeight) {
    // The entry is created even if rendering fails, and is stamped before the check, so a reused
    // text counts as drawn this frame. It is rendered again when the text, look or rectangle
    // differs, or when there is no texture.
    TextEntry& e = cache[key];
    e.lastUsed = _frame;
    if (e.texture && e.text == text && e.look == look && e.rectWidth == rectWidth && e.rectHeight == rectHeight)
        return &e;
    FreeText(e);
    e.text = text;
    e.look = look;
    e.rectWidth = rectWidth;
    e.rectHeight = rectHeight;
    // The limit goes on a copy: the entry keeps the look as the caller gave it, so next frame's
    // comparison is like with like.
    TextLook sized = look;
    sized.maxSide = _maxTexture;
    TextImage image = TextLayout::Render(_fonts, text, sized, rectWidth, rectHeight);
    ++_stats.textRenders;
    if (!image.surface) return nullptr;
    e.texture = FromSurface(image.surface);
    e.width = image.surface->w;
    e.height = image.surface->h;
    e.rectX = image.rectX;
    e.rectY = image.rectY;
    SDL_FreeSurface(image.surface);
    // Null means no texture could be made. The entry stays without one, so the next call tries
    // again.
    return e.texture ? &e : nullptr;
}

void SceneRenderer::DrawText(const Text& text) {
    if (text.text.empty()) return;
    const float alpha = text.EffectiveAlpha();
    if (alpha <= 0.002f) return;
    const Transform& t = *text.transform();
    const Rect r = t.rect();
    // Laid out at the camera's scale, so one glyph pixel is one screen pixel at rest; the
    // object's own scale and rotation then act on the finished lines.
    const float s = Camera::main().scale();
    const int rw = static_cast<int>(std::lround(r.width * s)), rh = static_cast<int>(std::lround(r.height * s));
    TextLook look;
    // Rounded to a whole pixel and never below 1: a size of 20 at camera scale 1.5 is laid out at
    // 30.
    look.pixelSize = std::max(1, static_cast<int>(std::lround(text.fontSize * s)));
    look.bold = text.bold;
    // Drawn fully opaque into the texture, with the object's alpha applied in DrawQuad, so a fade
    // does not render the text again on each frame.
    look.color = {text.color.r, text.color.g, text.color.b, 1};
    look.alignment = text.alignment;
    look.richText = text.richText;
    look.wrap = text.wrap;
    look.bestFit = text.bestFit;
    look.shrinkToFit = text.shrinkToFit;
    look.minPixelSize = std::max(1, static_cast<int>(std::lround(4 * s)));
    look.outlineColor = text.outlineColor;
    // The generation is part of the key, so a new object in a reused slot does not pick up the old
    // one's text.
    const std::string key = std::to_string(text.slot()) + ":" + std::to_string(text.generation());
    TextEntry* e = RenderedText(_texts, key, text.text, look, rw, rh);
    // RenderedText has created the entry whatever its result, so this adds none and e stays valid.
    // The owner lets Sweep drop the text once the object is gone.
    _texts[key].owner = std::make_pair(text.slot(), text.generation());
    if (!e) return;
    // Object units per texture pixel. Dividing by the rounded width makes rw pixels span the
    // rectangle exactly: 33.3 units at scale 1.5 are 49.95, so 50 pixels of 0.666 units. An empty
    // rectangle falls back on the camera's scale.
    const float ux = r.width > 0 && rw > 0 ? r.width / rw : 1 / s;
    const float uy = r.height > 0 && rh > 0 ? r.height / rh : 1 / s;
    // The surface in the object's units: the rectangle's top-left corner sits at (rectX, rectY).
    const float left = r.xMin() - e->rectX * ux;
    const float top = r.yMax() + e->rectY * uy;
    // The surface's rows run downward while local y grows upward, so the rectangle starts one text
    // height below the top.
    const Rect local{left, top - e->height * uy, e->width * ux, e->height * uy};
    DrawQuad(e->texture, ScreenQuad(t, local), Color::White(), alpha);
    ++_stats.texts;
}

// Draws an object's own components, then its children in order, so children cover their parent and
// later siblings cover earlier ones. An inactive object hides its whole subtree. The clip stack
// must not be empty on entry and is left as it was found.
void SceneRenderer::DrawTree(const GameObject& object) {
    if (!object.activeSelf()) return;
    bool clipped = false;
    if (auto* scroll = object.GetComponent<ScrollRect>(); scroll && scroll->enabled()) {
        // The view's screen bounds, within the clip already in force.
        const Quad q = ScreenQuad(*object.transform(), object.transform()->rect());
        // A turned view is clipped to the upright box around its four corners, since SDL clips to
        // upright rectangles.
        const float xs[4] = {q.bl.x, q.tl.x, q.tr.x, q.br.x}, ys[4] = {q.bl.y, q.tl.y, q.tr.y, q.br.y};
        // This reference is read before the push below, which may move the stack's storage.
        const ClipRect& outer = _clips.back();
        int x0 = std::max(outer.x, static_cast<int>(std::lround(*std::min_element(xs, xs + 4))));
        int y0 = std::max(outer.y, static_cast<int>(std::lround(*std::min_element(ys, ys + 4))));
        int x1 = std::min(outer.x + outer.w, static_cast<int>(std::lround(*std::max_element(xs, xs + 4))));
        int y1 = std::min(outer.y + outer.h, static_cast<int>(std::lround(*std::max_element(ys, ys + 4))));
        // Nothing of the view is visible, so its subtree is skipped. No clip has been pushed yet,
        // so there is none to take back.
        if (x1 <= x0 || y1 <= y0) return;
        _clips.push_back({x0, y0, x1 - x0, y1 - y0});
        SDL_Rect r{x0, y0, x1 - x0, y1 - y0};
        SDL_RenderSetClipRect(_renderer, &r);
        clipped = true;
    }
    for (auto& c : object.components()) {
        if (!c->enabled()) continue;
        if (auto* image = dynamic_cast<const Image*>(c.get()))
            DrawImage(*image);
        else if (auto* text = dynamic_cast<const Text*>(c.get()))
            DrawText(*text);
    }
    for (auto& child : object.children()) DrawTree(*child);
    if (clipped) {
        // Restores the enclosing clip for the siblings that follow. The bottom entry pushed by
        // DrawScene is still there, so back() has something to return.
        _clips.pop_back();
        const ClipRect& c = _clips.back();
        SDL_Rect r{c.x, c.y, c.w, c.h};
        SDL_RenderSetClipRect(_renderer, &r);
    }
}

void SceneRenderer::DrawScene() {
    ++_frame;
    _stats = {};
    SDL_RenderSetClipRect(_renderer, nullptr);
    SDL_SetRenderDrawColor(_renderer, Byte(backgroundColor.r), Byte(backgroundColor.g), Byte(backgroundColor.b), 255);
    SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_NONE);
    SDL_RenderClear(_renderer);
    // The whole screen is drawn on, beyond the canvas too: the scene decides what shows there.
    int screenW = 0, screenH = 0;
    SDL_GetRendererOutputSize(_renderer, &screenW, &screenH);
    // The whole screen is the bottom of the clip stack, which DrawTree intersects with and returns
    // to.
    _clips.assign(1, {0, 0, screenW, screenH});
    World& world = World::Get();
    // The kept scene comes second, so it covers the active one; either may be absent.
    for (Scene* scene : {world.activeScene(), world.keptScene()}) {
        if (!scene) continue;
        for (size_t i = 0; i < scene->roots().size(); ++i) DrawTree(*scene->roots()[i]);
    }
    SDL_RenderSetClipRect(_renderer, nullptr);
    // Runs after the trees, when the scene's pictures and texts already carry this frame's stamp.
    Sweep();
}

// Draws the GUI commands in order over the scene, without the camera: their rectangles are already
// screen pixels. Commands with an empty area or no text are skipped.
void SceneRenderer::DrawGui() {
    for (const GUI::Command& c : GUI::commands()) {
        if (c.rect.width <= 0 || c.rect.height <= 0) continue;
        if (c.kind == GUI::Command::Kind::Texture) {
            SDL_Texture* t = TextureFor(c.texture, c.rect.width, c.rect.height);
            if (!t) continue;
            // GUI y grows downward, so yMax is the bottom edge, the reverse of the object
            // rectangles in ScreenQuad.
            Quad q{{c.rect.x, c.rect.yMax()}, {c.rect.x, c.rect.y}, {c.rect.xMax(), c.rect.y}, {c.rect.xMax(), c.rect.yMax()}};
            DrawQuad(t, q, Color::White(), 1);
            continue;
        }
        if (c.text.empty()) continue;
        TextLook look;
        look.pixelSize = std::max(1, c.style.fontSize);
        look.bold = false;
        look.color = {c.style.textColor.r, c.style.textColor.g, c.style.textColor.b, 1};
        look.alignment = c.style.alignment;
        look.wrap = c.style.wordWrap;
        const int rw = static_cast<int>(std::lround(c.rect.width)), rh = static_cast<int>(std::lround(c.rect.height));
        // Labels have no owning object, so the content itself is the key. The position is left
        // out, so equal labels in different places share one texture, and the control character
        // separates the text from the numbers after it.
        std::string key = c.text;
        key += '\x1f' + std::to_string(look.pixelSize) + ':' + std::to_string(rw) + 'x' + std::to_string(rh) + ':' +
               std::to_string(static_cast<int>(look.alignment)) + (look.wrap ? "w" : "") + ':' +
               std::to_string(Byte(look.color.r)) + ',' + std::to_string(Byte(look.color.g)) + ',' +
               std::to_string(Byte(look.color.b));
        TextEntry* e = RenderedText(_guiLabels, key, c.text, look, rw, rh);
        if (!e) continue;
        SDL_SetTextureColorMod(e->texture, 255, 255, 255);
        // The label is rendered opaque and faded here, which is why alpha is not in the key.
        SDL_SetTextureAlphaMod(e->texture, Byte(c.style.textColor.a));
        // The surface can start outside its rectangle, so the rectangle's offset within it is
        // subtracted to land the text in place.
        SDL_Rect dst{static_cast<int>(std::lround(c.rect.x)) - e->rectX, static_cast<int>(std::lround(c.rect.y)) - e->rectY,
                     e->width, e->height};
        SDL_RenderCopy(_renderer, e->texture, nullptr, &dst);
    }
    // Labels not drawn in this frame's passes are gone (the frame-rate text changes every frame).
    for (auto it = _guiLabels.begin(); it != _guiLabels.end();) {
        if (it->second.lastUsed < _frame) {
            FreeText(it->second);
            it = _guiLabels.erase(it);
        } else {
            ++it;
        }
    }
}

// The copy is taken first because a back buffer's content cannot be relied on after presenting. If
// reading fails no copy is kept, and SavePng reads the target instead.
void SceneRenderer::Present() {
    if (captureFrames) {
        if (_lastFrame) SDL_FreeSurface(_lastFrame);
        _lastFrame = ReadPixels();
    }
    if (present) present();
}

void SceneRenderer::Sweep() {
    // Walking the caches once in 30 frames is enough, as entries are kept for much longer than
    // that.
    if (_frame % 30 != 0) return;
    for (auto it = _pictures.begin(); it != _pictures.end();) {
        PictureEntry& p = it->second;
        if (p.source.expired()) {
            if (p.native) DestroyTexture(p.native);
            for (auto& [size, s] : p.sizes) DestroyTexture(s.texture);
            it = _pictures.erase(it);
            continue;
        }
        // Keep the latest size of each picture; the others go when they have not been drawn for a while.
        int64_t newest = 0;
        for (auto& [size, s] : p.sizes) newest = std::max(newest, s.lastUsed);
        for (auto s = p.sizes.begin(); s != p.sizes.end();) {
            // The most recent size survives however old it is, so a picture that is hidden for
            // long can return without a new raster. At frame 510 with the newest at 500, a size
            // last used at 380 goes, because 380 is below 390.
            if (s->second.lastUsed < newest && s->second.lastUsed < _frame - kKeepFrames) {
                DestroyTexture(s->second.texture);
                s = p.sizes.erase(s);
            } else {
                ++s;
            }
        }
        ++it;
    }
    for (auto it = _texts.begin(); it != _texts.end();) {
        // The slot and generation are looked up instead of holding a pointer, so a destroyed
        // object is noticed without touching it.
        const bool gone = it->second.owner && !Object::Find(it->second.owner->first, it->second.owner->second);
        if (gone || it->second.lastUsed < _frame - kKeepFrames) {
            FreeText(it->second);
            it = _texts.erase(it);
        } else {
            ++it;
        }
    }
}

// Copies the target into a new surface that the caller must free. A failed size query, an empty
// target or a failed read gives null.
SDL_Surface* SceneRenderer::ReadPixels() const {
    int w = 0, h = 0;
    if (SDL_GetRendererOutputSize(_renderer, &w, &h) != 0 || w <= 0 || h <= 0) return nullptr;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 24, SDL_PIXELFORMAT_RGB24);
    if (!s) return nullptr;
    if (SDL_RenderReadPixels(_renderer, nullptr, SDL_PIXELFORMAT_RGB24, s->pixels, s->pitch) != 0) {
        SDL_FreeSurface(s);
        return nullptr;
    }
    return s;
}

namespace {

// The stream's two spare pointers hold its state: the first points to the string, the second is
// the offset itself stored as a pointer value and is not an address.
std::string& Buffer(SDL_RWops* c) { return *static_cast<std::string*>(c->hidden.unknown.data1); }
size_t Position(SDL_RWops* c) { return reinterpret_cast<uintptr_t>(c->hidden.unknown.data2); }
void SetPosition(SDL_RWops* c, size_t at) { c->hidden.unknown.data2 = reinterpret_cast<void*>(static_cast<uintptr_t>(at)); }

// An SDL stream that writes into a string, so an encoder's output can be checked and written to
// its file in one go.
SDL_RWops* StringWriter(std::string& out) {
    // The string belongs to the caller and has to outlive the stream, which just points to it.
    SDL_RWops* rw = SDL_AllocRW();
    if (!rw) return nullptr;
    rw->type = SDL_RWOPS_UNKNOWN;
    rw->hidden.unknown.data1 = &out;
    rw->hidden.unknown.data2 = nullptr;  // the position, as an offset
    rw->size = [](SDL_RWops* c) -> Sint64 { return static_cast<Sint64>(Buffer(c).size()); };
    rw->seek = [](SDL_RWops* c, Sint64 offset, int whence) -> Sint64 {
        const Sint64 base = whence == RW_SEEK_SET   ? 0
                            : whence == RW_SEEK_CUR ? static_cast<Sint64>(Position(c))
                                                    : static_cast<Sint64>(Buffer(c).size());
        // Seeking beyond the end is allowed and changes nothing yet; the next write fills the gap.
        if (base + offset < 0) return SDL_SetError("seek before the start");
        SetPosition(c, static_cast<size_t>(base + offset));
        return base + offset;
    };
    // The stream is for writing, so a read reports no items.
    rw->read = [](SDL_RWops*, void*, size_t, size_t) -> size_t { return 0; };
    rw->write = [](SDL_RWops* c, const void* data, size_t size, size_t count) -> size_t {
        std::string& s = Buffer(c);
        const size_t n = size * count, at = Position(c);
        // Grows the string only when the write passes its end: 4 bytes at 8 in a string of 10 make
        // it 12, and the first two overwrite old ones. Any gap left by a seek becomes zero bytes.
        if (s.size() < at + n) s.resize(at + n);
        s.replace(at, n, static_cast<const char*>(data), n);
        SetPosition(c, at + n);
        return count;
    };
    rw->close = [](SDL_RWops* c) -> int {
        // Frees the stream alone; the string keeps the written bytes.
        SDL_FreeRW(c);
        return 0;
    };
    return rw;
}

}  // namespace

bool SceneRenderer::SavePng(const std::string& path) const {
    // Only a surface read here is freed later; the kept frame still belongs to the renderer
    // object.
    SDL_Surface* pixels = _lastFrame ? nullptr : ReadPixels();
    SDL_Surface* frame = _lastFrame ? _lastFrame : pixels;
    if (!frame) {
        Log::Error(std::string("screenshot: cannot read the frame: ") + SDL_GetError());
        return false;
    }
    // The encoder does not report a failed write (a full disk gives an empty file and success),
    // so it encodes to memory and the file is written and closed here, every step checked.
    std::string png;
    SDL_RWops* rw = StringWriter(png);
    // The final 1 makes SDL_image close the stream itself, so it is not closed again here.
    const bool encoded = rw && IMG_SavePNG_RW(frame, rw, 1) == 0 && !png.empty();
    if (pixels) SDL_FreeSurface(pixels);
    if (!encoded) {
        Log::Error("screenshot: cannot encode the frame: " + std::string(SDL_GetError()));
        return false;
    }
    errno = 0;
    std::FILE* file = std::fopen(path.c_str(), "wb");
    bool ok = file && std::fwrite(png.data(), 1, png.size(), file) == png.size();
    // The flush comes before the old result in the condition, so it runs even after a short write,
    // and ok stays false in that case.
    ok = file && std::fflush(file) == 0 && ok;
    // Saved now because closing the file may change errno. If it is still 0 the failure came from
    // the close, and the message uses the current value.
    const int writeError = errno;
    if (file && std::fclose(file) != 0) ok = false;
    if (!ok) {
        Log::Error("screenshot: cannot write " + path + ": " + std::strerror(writeError ? writeError : errno));
        std::error_code ec;
        // Removal is limited to a file that was opened and is a regular one, so a device given as
        // the path is left alone.
        if (file && std::filesystem::is_regular_file(path, ec)) std::filesystem::remove(path, ec);  // no torn picture left
    }
    return ok;
}

}  // namespace engine
