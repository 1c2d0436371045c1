#include "engine/backend/sdl/Screenshot.h"

#include <SDL.h>
#include <SDL_image.h>

#include <string>

#include "engine/device/Log.h"
#include "engine/io/LocalFile.h"

namespace engine::Screenshot {

namespace {

std::string& Buffer(SDL_RWops* c) { return *static_cast<std::string*>(c->hidden.unknown.data1); }
size_t Position(SDL_RWops* c) { return reinterpret_cast<uintptr_t>(c->hidden.unknown.data2); }
void SetPosition(SDL_RWops* c, size_t at) { c->hidden.unknown.data2 = reinterpret_cast<void*>(static_cast<uintptr_t>(at)); }

// An SDL stream that writes into a string, so an encoder's output can be checked and written to
// its file in one go.
SDL_RWops* StringWriter(std::string& out) {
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
        if (base + offset < 0) return SDL_SetError("seek before the start");
        SetPosition(c, static_cast<size_t>(base + offset));
        return base + offset;
    };
    rw->read = [](SDL_RWops*, void*, size_t, size_t) -> size_t { return 0; };
    rw->write = [](SDL_RWops* c, const void* data, size_t size, size_t count) -> size_t {
        std::string& s = Buffer(c);
        const size_t n = size * count, at = Position(c);
        if (s.size() < at + n) s.resize(at + n);
        s.replace(at, n, static_cast<const char*>(data), n);
        SetPosition(c, at + n);
        return count;
    };
    rw->close = [](SDL_RWops* c) -> int {
        SDL_FreeRW(c);
        return 0;
    };
    return rw;
}

}  // namespace


SurfacePtr ReadPixels(SDL_Renderer* renderer) {
    int w = 0, h = 0;
    if (SDL_GetRendererOutputSize(renderer, &w, &h) != 0 || w <= 0 || h <= 0) return nullptr;
    SurfacePtr s(SDL_CreateRGBSurfaceWithFormat(0, w, h, 24, SDL_PIXELFORMAT_RGB24));
    if (!s) return nullptr;
    if (SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_RGB24, s->pixels, s->pitch) != 0) return nullptr;
    return s;
}

bool WritePng(SDL_Surface* frame, const std::string& path) {
    if (!frame) {
        Log::Error(std::string("screenshot: cannot read the frame: ") + SDL_GetError());
        return false;
    }
    // The encoder does not report a failed write (a full disk gives an empty file and success),
    // so it encodes to memory and the file is written here, every step checked.
    std::string png;
    SDL_RWops* rw = StringWriter(png);
    const bool encoded = rw && IMG_SavePNG_RW(frame, rw, 1) == 0 && !png.empty();
    if (!encoded) {
        Log::Error("screenshot: cannot encode the frame: " + std::string(SDL_GetError()));
        return false;
    }
    // Written beside the path and renamed over it when whole: a failed write leaves the older
    // picture there, and a link or a device at the path is refused, not written through.
    std::string error;
    if (!LocalFile::Replace(path, png, error)) {
        Log::Error("screenshot: " + error);
        return false;
    }
    return true;
}

}  // namespace engine::Screenshot
