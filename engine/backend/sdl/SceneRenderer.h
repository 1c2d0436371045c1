#pragma once
// SceneRenderer draws the engine's world with an SDL renderer: the shown scene and then the kept
// objects' scene (kept objects on top), each tree in hierarchy order (later siblings on top;
// inactive objects and disabled graphics skipped), then the immediate-mode GUI commands in screen
// pixels. The 1920 x 1080 canvas is scaled uniformly and centred by the main camera; on a screen
// of other proportions what the scene has beyond the canvas shows too (a background stretched
// over the whole screen), over the background colour: there are no bars. A scroll view shows its
// content only inside its own rectangle.
//
// It keeps the renderer's textures: one per picture (keyed by the Texture's identity), SVG
// pictures rasterised again at the size they are drawn so they stay sharp (while a size keeps
// changing, at one of a few sizes per octave), and each Text's rendered lines until its text,
// size, colour or rectangle change. It does not own the SDL renderer; it frees its textures before the renderer
// goes. Installed into the engine's Draw, GuiEnd and Present phases by Install().
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/backend/sdl/Fonts.h"
#include "engine/backend/sdl/TextLayout.h"
#include "engine/core/Math.h"

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Surface;

namespace engine {

class GameObject;
class Image;
class Text;
class Texture;
class Transform;

class SceneRenderer {
public:
    explicit SceneRenderer(SDL_Renderer* renderer);
    ~SceneRenderer();
    SceneRenderer(const SceneRenderer&) = delete;
    SceneRenderer& operator=(const SceneRenderer&) = delete;

    // Under the whole scene, on the whole screen.
    Color backgroundColor{0.08f, 0.08f, 0.1f, 1};
    // Called in the Present phase (the window presents; a surface has nothing to do).
    std::function<void()> present;
    // Keep a copy of every frame before it is presented (a window's back buffer is gone after
    // presenting, and --screenshot wants the last frame).
    bool captureFrames = false;

    void Install();
    void Uninstall();
    bool installed() const { return !_hooks.empty(); }

    // The phases, callable directly (tests, benchmarks).
    void DrawScene();
    void DrawGui();
    void Present();

    // The target's pixels now, as a new RGB24 surface (the caller frees it); null on failure.
    SDL_Surface* ReadPixels() const;
    // The last frame kept by captureFrames, else the target now, written as PNG. False with an
    // error in the log on failure.
    bool SavePng(const std::string& path) const;

    Fonts& fonts() { return _fonts; }
    SDL_Renderer* sdl() const { return _renderer; }
    // Work done in the last DrawScene, for benchmarks and tests.
    struct Stats {
        int images = 0, texts = 0, rasterised = 0, textRenders = 0;
    };
    const Stats& stats() const { return _stats; }
    // Forgets every cached texture (the target was replaced).
    void ClearCaches();

    // Rounds a changing drawn size up to the step sizes SVG pictures are rasterised at meanwhile.
    static int SvgBucket(float pixels);

private:
    struct Quad {
        Vector2 bl, tl, tr, br;  // screen pixels
    };
    void DrawTree(const GameObject& object);
    void DrawImage(const Image& image);
    void DrawText(const Text& text);
    Quad ScreenQuad(const Transform& t, const Rect& local) const;
    void DrawQuad(SDL_Texture* texture, const Quad& q, Color tint, float alpha);
    void FillQuad(const Quad& q, Color color);
    SDL_Texture* TextureFor(const std::shared_ptr<Texture>& texture, float drawnWidth, float drawnHeight);
    SDL_Texture* FromSurface(SDL_Surface* surface);
    void DestroyTexture(SDL_Texture* texture);
    void Sweep();

    struct Sized {
        SDL_Texture* texture = nullptr;
        int64_t lastUsed = 0;
    };
    struct PictureEntry {
        std::weak_ptr<Texture> source;
        SDL_Texture* native = nullptr;
        bool failed = false;
        std::unordered_map<uint64_t, Sized> sizes;  // SVG: by exact size or by size step
        int64_t lastExactRaster = 0;
    };
    struct TextEntry {
        std::string text;
        TextLook look;
        int rectWidth = 0, rectHeight = 0;
        SDL_Texture* texture = nullptr;
        int width = 0, height = 0, rectX = 0, rectY = 0;
        int64_t lastUsed = 0;
        std::optional<std::pair<uint32_t, uint32_t>> owner;  // the Text's slot and generation
    };
    TextEntry* RenderedText(std::unordered_map<std::string, TextEntry>& cache, const std::string& key,
                            const std::string& text, const TextLook& look, int rectWidth, int rectHeight);
    void FreeText(TextEntry& e);

    SDL_Renderer* _renderer;
    int _maxTexture = 4096;  // the largest texture side made
    Fonts _fonts;
    std::unordered_map<uint64_t, PictureEntry> _pictures;
    std::unordered_map<std::string, TextEntry> _texts;      // by Text object
    std::unordered_map<std::string, TextEntry> _guiLabels;  // by content, dropped when unused
    std::unordered_set<SDL_Texture*> _opaque;  // textures without transparent pixels
    std::vector<int> _hooks;
    struct ClipRect {
        int x, y, w, h;
    };
    std::vector<ClipRect> _clips;  // the canvas, then each scroll view being drawn
    SDL_Surface* _lastFrame = nullptr;
    int64_t _frame = 0;
    Stats _stats;
};

}  // namespace engine
