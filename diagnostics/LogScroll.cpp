/*
 * Cuts the lines in view out of a longer log text and shifts that range as a pointer drags.
 * LateUpdate calls Refresh when the source differs from the copy last seen; Refresh settles how
 * far back the view stands, cuts the slice and balances its colour tags. Pointer events reach
 * OnRaw through an observer that Start registers and OnDestroy removes, and whole lines of drag go
 * on to ScrollBack.
 */
#include "diagnostics/LogScroll.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Camera.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/input/EventSystem.h"

namespace {

int CountLines(const std::string& text) { return static_cast<int>(std::count(text.begin(), text.end(), '\n')) + 1; }

// The byte where line `index` (from 0) begins.
size_t LineStart(const std::string& text, int index) {
    size_t at = 0;
    for (int i = 0; i < index && at != std::string::npos; ++i) {
        at = text.find('\n', at);
        if (at != std::string::npos) ++at;
    }
    // An index past the last line gives the text's length, which Refresh relies on when the newest
    // line is in view.
    return at == std::string::npos ? text.size() : at;
}

// The colour tag still open at a byte of the text, or empty.
std::string OpenColourAt(const std::string& text, size_t at) {
    // At byte 0 nothing can be open, and at - 1 would wrap round to a huge position.
    const size_t open = at == 0 ? std::string::npos : text.rfind("<color=", at - 1);
    if (open == std::string::npos) return {};
    const size_t close = text.rfind("</color>", at - 1);
    if (close != std::string::npos && close > open) return {};
    // A tag that the position itself cuts in two does not count as open.
    const size_t end = text.find('>', open);
    return end == std::string::npos || end >= at ? std::string() : text.substr(open, end - open + 1);
}

}  // namespace

void LogScroll::Start() {
    engine::Handle<LogScroll> self = this;
    _observer = engine::EventSystem::Get().AddRawObserver([self](engine::EventSystem::RawKind kind, int id, engine::Vector2 screen) {
        if (self) self->OnRaw(static_cast<int>(kind), id, screen);
    });
    Refresh();
}

void LogScroll::OnDestroy() {
    if (_observer) engine::EventSystem::Get().RemoveRawObserver(_observer);
    _observer = 0;
}

void LogScroll::LateUpdate() {
    if (source && source->text != _lastSource) Refresh();
}

void LogScroll::ScrollBack(int lines) {
    _linesBack += lines;
    Refresh();
}

void LogScroll::Refresh() {
    if (!source) return;
    const std::string& text = source->text;
    const int count = CountLines(text);
    // New lines leave a view that was scrolled back where it was; an emptied log starts over.
    if (text.size() < _lastSource.size() || text.compare(0, _lastSource.size(), _lastSource) != 0)
        _linesBack = 0;
    else if (_linesBack > 0)
        _linesBack += count - _lineCount;
    // Replaced only after the old count has served above: when 40 lines grow to 43, a view 5 back
    // becomes 8 back and shows the same lines.
    _lineCount = count;
    _lastSource = text;
    // With 40 lines and 27 visible the view stops 13 back; a log shorter than the window cannot
    // scroll.
    _linesBack = std::clamp(_linesBack, 0, std::max(0, count - visibleLines));
    if (!shown) return;
    const int last = count - _linesBack;  // one past the bottom line
    const int first = std::max(0, last - visibleLines);
    const size_t begin = LineStart(text, first);
    size_t end = LineStart(text, last);
    // Drops the bottom line's own break, which would add an empty line to the view.
    if (end > begin && end <= text.size() && end > 0 && text[end - 1] == '\n') --end;
    std::string slice = OpenColourAt(text, begin) + text.substr(begin, end - begin);
    if (!OpenColourAt(slice + " ", slice.size()).empty()) slice += "</color>";
    shown->text = std::move(slice);
}

void LogScroll::OnRaw(int kind, int pointerId, engine::Vector2 screen) {
    using Kind = engine::EventSystem::RawKind;
    const Kind k = static_cast<Kind>(kind);
    if (k == Kind::Down) {
        // Cleared first, so that a press rejected below leaves no earlier drag running.
        _dragging = false;
        engine::Transform* rect = area.Get();
        if (!rect || !rect->gameObject()->activeInHierarchy()) return;
        const engine::Vector3 world = engine::Camera::main().ScreenToWorldPoint({screen.x, screen.y, 0});
        const engine::Vector3 local = rect->InverseTransformPoint(world);
        if (!rect->rect().Contains(local.xy())) return;
        if (engine::EventSystem::Get().RaycastTopmost(screen)) return;  // the game takes this one
        _dragging = true;
        _dragPointer = pointerId;
        _lastY = screen.y;
        _carry = 0;
    } else if (k == Kind::Move) {
        if (!_dragging || pointerId != _dragPointer) return;
        // Screen y grows downwards: pulling the text down brings older lines into view.
        _carry += (screen.y - _lastY) / engine::Camera::main().scale();
        _lastY = screen.y;
        // The cast rounds towards zero in both directions: at a line height of 32, a carry of 50
        // scrolls one line and keeps 18 for the next move.
        const int lines = static_cast<int>(_carry / lineHeight);
        if (lines != 0) {
            _carry -= static_cast<float>(lines) * lineHeight;
            ScrollBack(lines);
        }
    } else if (pointerId == _dragPointer) {
        _dragging = false;
    }
}
