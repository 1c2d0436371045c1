#pragma once
// FramePresenter paints a frame and presents it on an SDL renderer. In the Draw phase the
// canvas builds its draw list (SceneDraw), in GuiEnd the immediate-mode GUI appends its commands
// and then come the scene's items drawn over the GUI (full-screen cards), and in Present the
// painter paints the list and the target presents it, unless the list equals the last one
// presented: then nothing is painted or presented. A renderer that paints only on demand (the
// headless screen) builds and keeps the lists and paints the last one when its pixels are asked
// for (a screenshot). The picture and text caches do their bookkeeping every frame either way,
// so the pixels are the same whenever they are painted.
//
// It does not own the SDL renderer; its textures go before the renderer does. Installed into
// the engine's Draw, GuiEnd and Present phases by Install().
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/backend/FrameOutput.h"
#include "engine/backend/sdl/Fonts.h"
#include "engine/backend/sdl/Painter.h"
#include "engine/backend/sdl/PictureCache.h"
#include "engine/backend/sdl/TextCache.h"
#include "engine/core/Math.h"
#include "engine/io/ImageDecoder.h"
#include "engine/ui/DrawList.h"

struct SDL_Renderer;
struct SDL_Surface;

namespace engine {

class FramePresenter : public FrameOutput {
public:
    explicit FramePresenter(SDL_Renderer* renderer);
    ~FramePresenter() override;
    FramePresenter(const FramePresenter&) = delete;
    FramePresenter& operator=(const FramePresenter&) = delete;

    // Under the whole scene, on the whole screen.
    Color backgroundColor{0.08f, 0.08f, 0.1f, 1};
    // Called in the Present phase after painting (the window presents; a surface has nothing to do).
    std::function<void()> present;
    // Keep a copy of every frame painted before it is presented (a window's back buffer is gone
    // after presenting, and --screenshot wants the last frame).
    bool captureFrames = false;
    // False: paint only when pixels are asked for (ReadPixels, SavePng, PaintNow).
    bool paintEveryFrame = true;

    void Install();
    void Uninstall();
    bool installed() const { return !_hooks.empty(); }

    // The phases, callable directly (tests, benchmarks).
    void DrawScene();
    void DrawGui();
    void Present();
    // Paints the last list now if it has not been painted (a pixel test on an on-demand target).
    void PaintNow();
    // The target lost its pixels (a window was uncovered): the next frame is presented even if
    // its list is unchanged.
    void Invalidate() { _hasPresented = _presentedPainted = _painted = false; }

    // The target's pixels now (the last list painted first), as a new RGB24 surface; null on failure.
    SurfacePtr ReadPixels();
    // The last frame kept by captureFrames, else the target now, written as PNG. False with an
    // error in the log on failure.
    bool SavePng(const std::string& path) override;

    Fonts& fonts() { return _texts.fonts(); }
    SDL_Renderer* sdl() const { return _renderer; }
    const DrawList& drawList() const { return _list; }
    // Work done in the last frame, for benchmarks and tests.
    struct Stats {
        int images = 0, texts = 0, rasterised = 0, textRenders = 0;
    };
    const Stats& stats() const;
    // Frames whose list was painted (or, painting on demand, was new) and frames whose list
    // equalled the last one presented.
    int64_t framesDrawn() const override { return _framesDrawn; }
    int64_t framesUnchanged() const override { return _framesUnchanged; }
    // Forgets every cached texture (the target was replaced).
    void ClearCaches();

    static int SvgBucket(float pixels) { return PictureCache::SvgBucket(pixels); }

private:
    void ChoosePictures(size_t from);
    void Paint();

    SDL_Renderer* _renderer;
    int _maxTexture = 4096;  // the largest texture side made
    PictureCache _pictures;
    TextCache _texts;
    Painter _painter;
    std::vector<int> _hooks;
    DrawList _list;       // this frame's
    DrawList _presented;  // the last one presented
    bool _hasPresented = false;
    bool _painted = false;  // the target shows _list
    bool _presentedPainted = false;  // the target shows _presented
    size_t _sceneItems = 0;
    std::vector<DrawItem> _overGui;  // the scene's items drawn over the GUI, appended after it
    SurfacePtr _lastFrame;
    int64_t _frame = 0;
    int64_t _framesDrawn = 0, _framesUnchanged = 0;
    mutable Stats _stats;
};

}  // namespace engine
