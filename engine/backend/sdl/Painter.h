#pragma once
// Painter draws a draw list with an SDL renderer: the background over the whole screen, then
// every item in order within its clip rectangle, pictures and texts from the caches. Upright
// quads are snapped to whole pixels so neighbouring pictures meet without seams; a turned
// rectangle is drawn turned; a sheared one as two textured triangles.
#include "engine/ui/DrawList.h"

struct SDL_Renderer;

namespace engine {

class PictureCache;
class TextCache;
struct PaintTexture;

class Painter {
public:
    Painter(SDL_Renderer* renderer, PictureCache& pictures, TextCache& texts)
        : _renderer(renderer), _pictures(pictures), _texts(texts) {}
    void Paint(const DrawList& list);

private:
    void Quad(const PaintTexture& texture, const ScreenQuad& q, Color tint, float alpha);
    void Fill(const ScreenQuad& q, Color color);
    SDL_Renderer* _renderer;
    PictureCache& _pictures;
    TextCache& _texts;
};

}  // namespace engine
