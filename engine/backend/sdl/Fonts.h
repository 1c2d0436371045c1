#pragma once
// Fonts finds the text face through fontconfig ("DejaVu Sans", regular and bold; it must cover
// Latin and Cyrillic) and opens it at the pixel sizes the renderer asks for. The face file is
// read once and shared by every size. A face that cannot be found or opened gives one error in
// the log and null fonts from then on: text is simply not drawn. Owned by one renderer.
#include <map>
#include <optional>
#include <string>
#include <tuple>

typedef struct _TTF_Font TTF_Font;

namespace engine {

class Fonts {
public:
    Fonts();
    ~Fonts();
    Fonts(const Fonts&) = delete;
    Fonts& operator=(const Fonts&) = delete;

    // The face at a size in pixels (sizes above 1024 are opened at 1024); null when no face is
    // available. outline > 0 gives the outlined variant (for outlined texts).
    TTF_Font* Get(bool bold, int pixelSize, int outline = 0);
    // Uses this file for both styles instead of asking fontconfig (tests, packaged builds).
    void SetFaceFile(std::optional<std::string> path);
    // The file fontconfig matches for the family and style, or empty; the match must have
    // glyphs for Latin and Cyrillic letters.
    static std::string FindFaceFile(const std::string& family, bool bold);

private:
    bool LoadFace(bool bold);
    void CloseAll();

    struct Face {
        bool tried = false;
        std::string bytes;  // the file, kept for the fonts opened from memory
    };
    Face _faces[2];
    std::optional<std::string> _override;
    std::map<std::tuple<bool, int, int>, TTF_Font*> _fonts;
    bool _reported = false;
    bool _ttfReady = false;
};

}  // namespace engine
