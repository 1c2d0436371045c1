#include "engine/backend/sdl/Fonts.h"

#include <SDL.h>
#include <SDL_ttf.h>
#ifndef __EMSCRIPTEN__
#include <fontconfig/fontconfig.h>
#endif

#include <algorithm>
#include <fstream>
#include <sstream>

#include "engine/device/Log.h"

namespace engine {

namespace {
constexpr const char* kFamily = "DejaVu Sans";
constexpr size_t kMaxOpenFonts = 48;  // sizes come and go with window sizes and best-fit texts
// Far taller than any screen, and well inside what the font library opens: a larger size (a
// typing slip in a language file) is drawn at this one rather than failing, which would leave
// the face unusable for every other label.
constexpr int kMaxPixelSize = 1024;
}  // namespace

Fonts::Fonts() {
    if (TTF_WasInit() > 0 || TTF_Init() == 0) {
        _ttfReady = true;
    } else {
        Log::Error(std::string("text: the font library did not start: ") + TTF_GetError());
        _reported = true;
    }
}

Fonts::~Fonts() {
    CloseAll();
    // TTF_Init and TTF_Quit count; the library stays up for other renderers.
    if (_ttfReady) TTF_Quit();
}

void Fonts::CloseAll() {
    for (auto& [key, font] : _fonts) TTF_CloseFont(font);
    _fonts.clear();
}

void Fonts::SetFaceFile(std::optional<std::string> path) {
    CloseAll();
    _override = std::move(path);
    _faces[0] = {};
    _faces[1] = {};
    _reported = false;
}

#ifdef __EMSCRIPTEN__
// The browser build packs DejaVu's two faces with its data; there is no font matching to ask.
std::string Fonts::FindFaceFile(const std::string&, bool bold) {
    return bold ? "/fonts/DejaVuSans-Bold.ttf" : "/fonts/DejaVuSans.ttf";
}
#else
std::string Fonts::FindFaceFile(const std::string& family, bool bold) {
    if (!FcInit()) return {};
    std::string result;
    std::string name = family + (bold ? ":bold" : ":regular");
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(name.c_str()));
    if (!pattern) return {};
    // Ask for a face that has both alphabets, so a fallback match cannot drop the Cyrillic.
    FcCharSet* needed = FcCharSetCreate();
    FcCharSetAddChar(needed, 'A');
    FcCharSetAddChar(needed, 0x0416);  // Cyrillic capital Zhe
    FcPatternAddCharSet(pattern, FC_CHARSET, needed);
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult res = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &res);
    if (match) {
        FcChar8* file = nullptr;
        FcCharSet* has = nullptr;
        bool covers = FcPatternGetCharSet(match, FC_CHARSET, 0, &has) == FcResultMatch && FcCharSetHasChar(has, 'A') &&
                      FcCharSetHasChar(has, 0x0416);
        if (covers && FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file)
            result = reinterpret_cast<const char*>(file);
        FcPatternDestroy(match);
    }
    FcCharSetDestroy(needed);
    FcPatternDestroy(pattern);
    return result;
}
#endif

bool Fonts::LoadFace(bool bold) {
    Face& face = _faces[bold ? 1 : 0];
    if (face.tried) return !face.bytes.empty();
    face.tried = true;
    std::string file = _override ? *_override : FindFaceFile(kFamily, bold);
    std::string why;
    if (file.empty()) {
        why = "fontconfig found no face of " + std::string(kFamily) + " with Latin and Cyrillic letters";
    } else {
        std::ifstream in(file, std::ios::binary);
        std::ostringstream bytes;
        if (in) bytes << in.rdbuf();
        face.bytes = bytes.str();
        if (face.bytes.empty()) why = "cannot read the font file " + file;
    }
    if (!why.empty()) {
        face.bytes.clear();
        if (!_reported) Log::Error("text: " + why + " - text is not drawn");
        _reported = true;
        return false;
    }
    return true;
}

TTF_Font* Fonts::Get(bool bold, int pixelSize, int outline) {
    if (!_ttfReady || pixelSize <= 0) return nullptr;
    pixelSize = std::min(pixelSize, kMaxPixelSize);
    auto key = std::make_tuple(bold, pixelSize, outline);
    if (auto it = _fonts.find(key); it != _fonts.end()) return it->second;
    if (!LoadFace(bold)) return nullptr;
    const std::string& bytes = _faces[bold ? 1 : 0].bytes;
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    TTF_Font* font = rw ? TTF_OpenFontRW(rw, 1, pixelSize) : nullptr;
    if (!font) {
        if (!_reported) Log::Error(std::string("text: cannot open the font: ") + TTF_GetError() + " - text is not drawn");
        _reported = true;
        _faces[bold ? 1 : 0].bytes.clear();  // a face that does not open is not tried again
        return nullptr;
    }
    if (outline > 0) TTF_SetFontOutline(font, outline);
    if (_fonts.size() >= kMaxOpenFonts) CloseAll();
    _fonts[key] = font;
    return font;
}

}  // namespace engine
