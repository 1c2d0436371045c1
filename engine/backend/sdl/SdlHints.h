#pragma once
// The SDL settings every run makes before SDL starts: the program's name for the desktop (and its
// window class, which matches the window to its menu entry and icon), smooth scaling of pictures,
// fingers kept apart from the mouse, and, for a run without a screen, SDL's stub drivers.
namespace engine {

enum class SdlUse { Screen, Headless };
void SetSdlHints(SdlUse use);

}  // namespace engine
