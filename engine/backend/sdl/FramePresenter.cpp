/*
 * Builds each frame as a list of draw items and paints it only when needed. DrawScene fills the
 * list, DrawGui appends the GUI's items, and Present compares the result with the list last
 * presented: an equal one is counted and dropped, a new one is kept and, with paintEveryFrame,
 * painted. Otherwise the pixels wait until PaintNow. The flags _painted and _presentedPainted
 * record whether the target already shows the current and the presented list.
 */
#include "engine/backend/sdl/FramePresenter.h"

#include <SDL.h>

#include <algorithm>
#include <cerrno>
#include <cmath>

#include "engine/backend/sdl/Screenshot.h"
#include "engine/core/Engine.h"
#include "engine/gui/GUI.h"
#include "engine/ui/SceneDraw.h"

namespace engine {

namespace {
// The largest texture side to use, at most 4096: a renderer limit of 16384 leaves 4096, one of
// 2048 gives 2048. If the query fails, 4096 stands.
int MaxTexture(SDL_Renderer* renderer) {
    int side = 4096;
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer, &info) == 0) {
        // 0: no limit (the software renderer).
        if (info.max_texture_width > 0) side = std::min(side, info.max_texture_width);
        if (info.max_texture_height > 0) side = std::min(side, info.max_texture_height);
    }
    return side;
}

float Length(Vector2 v) { return std::sqrt(v.x * v.x + v.y * v.y); }
}  // namespace

FramePresenter::FramePresenter(SDL_Renderer* renderer)
    : _renderer(renderer),
      _maxTexture(MaxTexture(renderer)),
      _pictures(renderer, _maxTexture),
      _texts(renderer, _maxTexture),
      _painter(renderer, _pictures, _texts) {
    SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_BLEND);
}

FramePresenter::~FramePresenter() {
    // The hooks capture this, so they must be gone before the object is.
    Uninstall();
    ClearCaches();
}

void FramePresenter::Install() {
    // Without this, a second Install would run every phase twice.
    Uninstall();
    Engine& e = Engine::Get();
    _hooks.push_back(e.AddHook(FramePhase::Draw, [this] { DrawScene(); }));
    _hooks.push_back(e.AddHook(FramePhase::GuiEnd, [this] { DrawGui(); }));
    _hooks.push_back(e.AddHook(FramePhase::Present, [this] { Present(); }));
}

void FramePresenter::Uninstall() {
    for (int id : _hooks) Engine::Get().RemoveHook(id);
    _hooks.clear();
}

void FramePresenter::ClearCaches() {
    _pictures.Clear();
    _texts.Clear();
    _hasPresented = false;
    _painted = _presentedPainted = false;
}

const FramePresenter::Stats& FramePresenter::stats() const {
    _stats.images = _list.images;
    _stats.texts = _list.texts;
    _stats.rasterised = _pictures.rasterised;
    _stats.textRenders = _texts.renders;
    return _stats;
}

void FramePresenter::ChoosePictures(size_t from) {
    for (size_t i = from; i < _list.items.size(); ++i) {
        DrawItem& item = _list.items[i];
        if (item.kind != DrawItem::Kind::Picture) continue;
        // The edge lengths give the drawn size even for a turned quad: an edge of (3, 4) is 5
        // long.
        item.raster = _pictures.Choose(item.texture, Length(item.quad.tr - item.quad.tl), Length(item.quad.bl - item.quad.tl), _frame);
    }
}

void FramePresenter::DrawScene() {
    ++_frame;
    _pictures.rasterised = 0;
    _texts.renders = 0;
    _texts.BeginFrame(_frame);
    SceneDraw::Build(_list, _texts, backgroundColor, _overGui);
    ChoosePictures(0);
    // Marks where the scene's items end, so DrawGui can cut back to it and choose pictures only
    // for what it adds.
    _sceneItems = _list.items.size();
    _painted = false;
    if (_frame % 30 == 0) {
        _pictures.Sweep(_frame);
        _texts.Sweep();
    }
}

void FramePresenter::DrawGui() {
    // Called again outside a frame (tests), the GUI's part is made anew.
    if (_list.items.size() > _sceneItems) _list.items.resize(_sceneItems);
    GUI::AppendTo(_list, _texts);
    // Full-screen cards and the like go over the GUI's strips and labels.
    _list.items.insert(_list.items.end(), _overGui.begin(), _overGui.end());
    ChoosePictures(_sceneItems);
    _texts.EndLabels();
    _painted = false;
}

void FramePresenter::Paint() {
    _painter.Paint(_list);
    _painted = true;
    // Painting on demand after Present also counts for the presented list, so equal frames that
    // follow need no second paint.
    if (_hasPresented && _list == _presented) _presentedPainted = true;
}

void FramePresenter::Present() {
    if (_hasPresented && _list == _presented) {
        // The target still shows this picture if it was painted.
        _painted = _presentedPainted;
        ++_framesUnchanged;
        return;
    }
    // Cleared before Paint below, which sets it again because _presented equals _list by then.
    _presentedPainted = false;
    ++_framesDrawn;
    _presented = _list;
    _hasPresented = true;
    // A picture drawn from a step raster (its size was changing) gets its exact raster a few
    // frames after it comes to rest: those frames are asked for, or a still screen would keep it.
    for (const DrawItem& item : _list.items)
        if (item.kind == DrawItem::Kind::Picture && PictureCache::IsStepRaster(item.raster)) {
            Engine::Get().RequestFrame();
            break;
        }
    if (!paintEveryFrame) return;
    Paint();
    // Read before present(), since SDL does not keep the back buffer's contents valid after a
    // present.
    if (captureFrames) _lastFrame = Screenshot::ReadPixels(_renderer);
    if (present) present();
}

void FramePresenter::PaintNow() {
    if (!_painted) Paint();
}

SurfacePtr FramePresenter::ReadPixels() {
    PaintNow();
    return Screenshot::ReadPixels(_renderer);
}

bool FramePresenter::SavePng(const std::string& path) {
    // A captured frame is preferred; without one the current list is painted if need be and read
    // back.
    if (_lastFrame) return Screenshot::WritePng(_lastFrame.get(), path);
    SurfacePtr pixels = ReadPixels();
    return Screenshot::WritePng(pixels.get(), path);
}

}  // namespace engine
