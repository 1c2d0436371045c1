#pragma once
// Reading a renderer's pixels back and writing them as PNG.
#include <string>

#include "engine/io/ImageDecoder.h"  // SurfacePtr

struct SDL_Renderer;

namespace engine::Screenshot {

// The target's pixels now, as a new RGB24 surface; null on failure.
SurfacePtr ReadPixels(SDL_Renderer* renderer);
// False with an error in the log on failure.
bool WritePng(SDL_Surface* frame, const std::string& path);

}  // namespace engine::Screenshot
