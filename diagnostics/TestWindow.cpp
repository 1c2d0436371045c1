/*
 * Turns engine log messages into coloured, time-stamped text in one window. Func, subscribed by
 * Ini, passes messages to AddLine, which colours and stamps them; both Add overloads skip the
 * stamp. All of these end in AppendToWindow, which finds the window through the static state that
 * Awake fills in, so text appended earlier is not shown.
 */
#include "diagnostics/TestWindow.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/device/EnUs.h"

TestWindow::State TestWindow::_state;

void TestWindow::Ini() {
    // A second subscription would write each message twice.
    if (_subscription) return;
    _subscription = engine::Log::Subscribe(&TestWindow::Func);
}

void TestWindow::Awake() {
    engine::GameObject::DontDestroyOnLoad(gameObject());
    _state.instance = this;
    // Comes after the instance is set, because Hide reaches the text and buttons through it.
    Hide(true);
    if (_clear) _clear->onClick.AddListener([] { Clear(); });
    engine::Handle<TestWindow> self = this;
    if (_hide) _hide->onClick.AddListener([self] {
        if (self) self->ClickHide();
    });
}

void TestWindow::OnDestroy() {
    // A later window's Awake may have taken the instance over; destroying the older one must not
    // clear it.
    if (_state.instance == this) _state.instance.Reset();
}

void TestWindow::Func(const std::string& condition, const std::string& stce, engine::LogType type) {
    // This break ends up inside the colour tag, so the closing tag stands on the next line.
    const std::string s = condition + "\n";
    switch (type) {
        case engine::LogType::Error:
        case engine::LogType::Log: AddLine(s, type); break;
        case engine::LogType::Exception: AddLine(s + "-----\n" + stce + "\n------\n", type); break;
        case engine::LogType::Warning:
        case engine::LogType::Assert: break;
    }
}

std::string TestWindow::ChangeColor(const std::string& val, engine::LogType type) {
    const bool red = type == engine::LogType::Error || type == engine::LogType::Exception;
    return std::string("<color=") + (red ? "#ff0000ff" : "#000000ff") + ">" + val + "</color>";
}

void TestWindow::AppendToWindow(const std::string& line) {
    TestWindow* window = _state.instance.Get();
    if (!window) return;  // no window yet: the line is dropped
    ++_state.currCount;
    // Counts appended pieces, not text lines: with max at 200, the 201st empties the text and then
    // becomes its first entry.
    if (_state.currCount > _state.max) {
        if (window->_main) window->_main->text.clear();
        _state.currCount = 0;
    }
    if (window->_main) window->_main->text += line;
}

void TestWindow::AddLine(const std::string& str, engine::LogType type) {
    AppendToWindow("\n[" + engine::FormatShortTime(engine::LocalNow()) + "]  " + ChangeColor(str, type));
}

void TestWindow::Add(const std::string& str, engine::LogType type) { AppendToWindow(ChangeColor(str, type)); }
void TestWindow::Add(const std::string& str) { AppendToWindow(str); }

void TestWindow::AddText(const std::string& val) {
    // AppendToWindow would drop the text without a window, so it goes to the engine log instead.
    if (!_state.instance)
        engine::Log::Info(val);
    else
        AddLine(val, engine::LogType::Log);
}

void TestWindow::Hide(bool val) {
    _state.isHide = val;
    TestWindow* window = _state.instance.Get();
    if (!window) return;
    if (window->_main) window->_main->gameObject()->SetActive(!val);
    if (window->_clear) window->_clear->gameObject()->SetActive(!val);
    if (window->_scroll) window->_scroll->gameObject()->SetActive(!val);
    // The toggle itself stays active, so that it can bring the window back.
    if (window->_hide)
        if (auto* label = window->_hide->gameObject()->GetComponentInChildren<engine::Text>(true))
            label->text = val ? "hide" : "show";
}

void TestWindow::ClickHide() { Hide(!_state.isHide); }

void TestWindow::Clear() {
    if (TestWindow* window = _state.instance.Get(); window && window->_main) window->_main->text.clear();
}

void TestWindow::ResetForTests() { _state = State{}; }
