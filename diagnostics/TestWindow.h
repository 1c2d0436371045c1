#pragma once
// TestWindow is the on-screen log window: from before the first scene it captures the engine
// log's information, error and exception messages (Ini), and once its window exists it shows
// them as time-stamped, coloured lines in a scrolling text, over the game. It starts hidden; a
// toggle shows and hides it, a clear button empties it, and it empties itself when more than
// max lines have come, so its text never grows without bound. One window per process, kept
// across scene loads.
#include <string>

#include "engine/core/Component.h"
#include "engine/device/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"

class TestWindow : public engine::Component {
public:
    engine::Handle<engine::Text> _main;
    engine::Handle<engine::Button> _clear;
    engine::Handle<engine::Button> _hide;
    engine::Handle<engine::ScrollRect> _scroll;

    static void Ini();
    static void Hide(bool val);
    void ClickHide();
    static void Clear();
    static void AddText(const std::string& val);
    static void AddLine(const std::string& str, engine::LogType type);
    static void Add(const std::string& str, engine::LogType type);
    static void Add(const std::string& str);

    static bool isHide() { return _state.isHide; }
    static int currCount() { return _state.currCount; }
    static engine::Handle<TestWindow> instance() { return _state.instance; }
    static void ResetForTests();
    static void ResetCountForBench(int count) { _state.currCount = count; }

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    static void Func(const std::string& condition, const std::string& stce, engine::LogType type);
    static std::string ChangeColor(const std::string& val, engine::LogType type);
    static void AppendToWindow(const std::string& line);

    // The window's class-wide state, in one record: ResetForTests replaces it. (Defined in the
    // .cpp: GCC refuses a nested record with member initialisers in an inline member.)
    struct State {
        bool isHide = true;
        engine::Handle<TestWindow> instance;
        int currCount = 0;
        int max = 200;
    };
    static State _state;
    // The log subscription Ini makes, once for the process: kept across resets.
    static inline int _subscription = 0;
};
