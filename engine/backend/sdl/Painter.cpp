/*
 * Replays a finished draw list as SDL calls in list order, so a later item lands on top of an
 * earlier one. Paint clears the target, follows each item's clip index and hands the item to Fill
 * or Quad, or copies a screen label itself. Textures come from the two caches at the moment of
 * painting, and an item whose cache returns null is skipped. Quad and Fill share the upright test
 * and the pixel snapping, so a coloured area and a picture with the same corners cover the same
 * pixels.
 */
#include "engine/backend/sdl/Painter.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/backend/sdl/PictureCache.h"
#include "engine/backend/sdl/TextCache.h"

namespace engine {

namespace {

Uint8 Byte(float v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

float Length(Vector2 v) { return std::sqrt(v.x * v.x + v.y * v.y); }

// A half turn or a mirrored quad also counts as upright, since just the cross components are
// tested; the signs of across.x and down.y are left for the caller to turn into flips.
bool IsUpright(Vector2 across, Vector2 down) { return std::fabs(across.y) < 0.01f && std::fabs(down.x) < 0.01f; }

// An upright quad in whole pixels, so neighbouring pictures meet without seams; false when empty.
bool UprightPixels(Vector2 tl, Vector2 tr, Vector2 bl, SDL_Rect& out) {
    // Each edge is rounded by itself rather than position and width: a quad from 10.4 to 20.6
    // covers 10 to 21, and its neighbour starting at 20.6 starts at 21. The min and max keep the
    // size positive for a mirrored quad.
    const int x0 = static_cast<int>(std::lround(std::min(tl.x, tr.x)));
    const int x1 = static_cast<int>(std::lround(std::max(tl.x, tr.x)));
    const int y0 = static_cast<int>(std::lround(std::min(tl.y, bl.y)));
    const int y1 = static_cast<int>(std::lround(std::max(tl.y, bl.y)));
    out = SDL_Rect{x0, y0, x1 - x0, y1 - y0};
    return x1 > x0 && y1 > y0;
}

}  // namespace

void Painter::Quad(const PaintTexture& paint, const ScreenQuad& q, Color tint, float alpha) {
    SDL_Texture* texture = paint.texture.get();
    SDL_SetTextureColorMod(texture, Byte(tint.r), Byte(tint.g), Byte(tint.b));
    SDL_SetTextureAlphaMod(texture, Byte(alpha));
    const Vector2 across = q.tr - q.tl, down = q.bl - q.tl;
    const float w = Length(across), h = Length(down);
    // A quad collapsed in either direction has nothing to show, and its edge would give no usable
    // angle below.
    if (w < 0.01f || h < 0.01f) return;
    if (IsUpright(across, down)) {
        SDL_Rect dst;
        if (!UprightPixels(q.tl, q.tr, q.bl, dst)) return;
        // Copying without blending ignores alpha, so it needs both an opaque texture and full item
        // alpha; otherwise see-through pixels would overwrite what lies beneath.
        SDL_SetTextureBlendMode(texture, alpha >= 1 && paint.opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
        int flip = (across.x < 0 ? SDL_FLIP_HORIZONTAL : 0) | (down.y < 0 ? SDL_FLIP_VERTICAL : 0);
        if (flip)
            SDL_RenderCopyEx(_renderer, texture, nullptr, &dst, 0, nullptr, static_cast<SDL_RendererFlip>(flip));
        else
            SDL_RenderCopy(_renderer, texture, nullptr, &dst);
        return;
    }
    // The dot product is zero when the edges meet at a right angle. Compared with w * h the limit
    // is a cosine of 0.001, about 0.06 degrees off, whatever the quad's size.
    const float dot = across.x * down.x + across.y * down.y;
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);  // a turned picture leaves corners to blend
    if (std::fabs(dot) <= 1e-3f * w * h) {
        // A turned rectangle.
        const float cx = (q.tl.x + q.br.x) * 0.5f, cy = (q.tl.y + q.br.y) * 0.5f;
        // SDL turns clockwise in degrees about the centre of dst, which matches atan2 when y grows
        // downward.
        const double angle = std::atan2(across.y, across.x) * 180.0 / std::numbers::pi;
        // The angle already follows the top edge, so a negative cross product means the left edge
        // runs the wrong way, and a vertical flip puts it right.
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
    // The vertex colours carry tint and alpha on this path, so the modulation set at the top goes
    // back to neutral.
    SDL_SetTextureColorMod(texture, 255, 255, 255);
    SDL_SetTextureAlphaMod(texture, 255);
    SDL_RenderGeometry(_renderer, texture, v, 4, idx, 6);
}

void Painter::Fill(const ScreenQuad& q, Color color) {
    const Vector2 across = q.tr - q.tl, down = q.bl - q.tl;
    SDL_SetRenderDrawColor(_renderer, Byte(color.r), Byte(color.g), Byte(color.b), Byte(color.a));
    // This blend mode also governs the untextured triangles below, so it is set before the shape
    // is chosen.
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

void Painter::Paint(const DrawList& list) {
    SDL_RenderSetClipRect(_renderer, nullptr);
    SDL_SetRenderDrawColor(_renderer, Byte(list.background.r), Byte(list.background.g), Byte(list.background.b), 255);
    SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_NONE);
    SDL_RenderClear(_renderer);
    // Differs from both -1 and a valid index, so a first item with either one sets its clip; later
    // items with the same index skip the call.
    int clip = -2;
    for (const DrawItem& item : list.items) {
        if (item.clip != clip) {
            clip = item.clip;
            // An index outside the list's clips means the item is not clipped.
            if (clip < 0 || clip >= static_cast<int>(list.clips.size())) {
                SDL_RenderSetClipRect(_renderer, nullptr);
            } else {
                const ClipRect& c = list.clips[clip];
                SDL_Rect r{c.x, c.y, c.w, c.h};
                SDL_RenderSetClipRect(_renderer, &r);
            }
        }
        switch (item.kind) {
            // The item's alpha takes the place of the tint's own.
            case DrawItem::Kind::Fill: Fill(item.quad, {item.tint.r, item.tint.g, item.tint.b, item.alpha}); break;
            case DrawItem::Kind::Picture:
                if (const PaintTexture* t = _pictures.Get(item.texture, item.raster)) Quad(*t, item.quad, item.tint, item.alpha);
                break;
            case DrawItem::Kind::Text:
                if (const PaintTexture* t = _texts.Run(item.text)) Quad(*t, item.quad, Color::White(), item.alpha);
                break;
            case DrawItem::Kind::ScreenText:
                if (const PaintTexture* t = _texts.Label(item.text)) {
                    SDL_Texture* texture = t->texture.get();
                    SDL_SetTextureColorMod(texture, 255, 255, 255);
                    SDL_SetTextureAlphaMod(texture, Byte(item.alpha));
                    // Corners are cut to whole pixels here, not rounded, and the label bypasses
                    // Quad's turning and snapping.
                    SDL_Rect dst{static_cast<int>(item.quad.tl.x), static_cast<int>(item.quad.tl.y),
                                 static_cast<int>(item.quad.br.x - item.quad.tl.x),
                                 static_cast<int>(item.quad.br.y - item.quad.tl.y)};
                    SDL_RenderCopy(_renderer, texture, nullptr, &dst);
                }
                break;
        }
    }
    SDL_RenderSetClipRect(_renderer, nullptr);
}

}  // namespace engine
