#pragma once
// LogScroll shows the log window's text a screenful at a time and lets a tester scroll it up and
// down by dragging over the window. The whole log stays in the source text (not drawn); the
// shown text gets the lines in view, newest at the bottom, with the colour markup they stand in.
// A drag counts when it starts inside the window's rectangle on nothing that takes pointers, so
// the game under the window stays playable. While scrolled back, new lines do not move the view.
// Lives on the log window's object for the whole run.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/ui/Text.h"

class LogScroll : public engine::Component {
public:
    engine::Handle<engine::Text> source;
    engine::Handle<engine::Text> shown;
    // The rectangle a drag must start in.
    engine::Handle<engine::Transform> area;
    // Canvas units one line takes, and how many lines the window shows.
    float lineHeight = 32;
    int visibleLines = 27;

    // Lines the view stands back from the newest (0: the newest line is the bottom one).
    int linesBack() const { return _linesBack; }
    int lineCount() const { return _lineCount; }
    void ScrollBack(int lines);
    // The text of the lines in view, rebuilt from the source now.
    void Refresh();

protected:
    void Start() override;
    void OnDestroy() override;
    void LateUpdate() override;

private:
    void OnRaw(int kind, int pointerId, engine::Vector2 screen);
    int _observer = 0;
    int _linesBack = 0;
    int _lineCount = 0;
    std::string _lastSource;
    bool _dragging = false;
    int _dragPointer = 0;
    float _lastY = 0;
    float _carry = 0;
};
