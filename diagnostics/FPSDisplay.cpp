/*
 * Keeps a running average of the frame time in Update, which OnGUI draws by way of Reading on a
 * strip as tall as the font.
 */
#include "diagnostics/FPSDisplay.h"

#include "engine/core/Screen.h"
#include "engine/device/EnUs.h"
#include "engine/gui/GUI.h"
#include "engine/time/Time.h"

// Each frame closes a tenth of the gap: from 0, steady 20 ms frames give 2 ms, then 3.8 ms.
void FPSDisplay::Update() { deltaTime += (engine::Time::unscaledDeltaTime() - deltaTime) * 0.1f; }

std::string FPSDisplay::Reading() const {
    // An average of 0, as before the first Update, would divide by zero.
    const std::string fps = deltaTime > 0 ? engine::FormatFixed(1.0 / deltaTime, 0) : std::string("\u221e");
    return engine::FormatFixed(deltaTime * 1000.0, 1) + " ms (" + fps + " fps)";
}

void FPSDisplay::OnGUI() {
    const int w = engine::Screen::width();
    const int h = engine::Screen::height();
    const int s = (h * 2) / 100;
    engine::GUIStyle style;
    style.alignment = engine::TextAnchor::UpperLeft;
    style.fontSize = s;
    style.textColor = engine::Color{0, 0, 0.5f, 1};
    engine::GUI::Label(engine::Rect{0, 0, static_cast<float>(w), static_cast<float>(s)}, Reading(), style);
}
