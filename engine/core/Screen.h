#pragma once
// Screen is the window (or headless screen) as the game sees it: its size in pixels and its
// density. The backend writes it; a change of size takes effect on the next frame.
namespace engine {

class Screen {
public:
    static int width() { return _width; }
    static int height() { return _height; }
    static float dpi() { return _dpi; }
    static void Set(int width, int height) {
        _width = width > 0 ? width : 1;
        _height = height > 0 ? height : 1;
    }
    static void SetDpi(float dpi) { _dpi = dpi; }

private:
    static inline int _width = 1280;
    static inline int _height = 720;
    static inline float _dpi = 160;
};

}  // namespace engine
