#include "engine/gui/GUI.h"

#include <map>

#include "engine/core/Engine.h"
#include "engine/input/EventSystem.h"

namespace engine {

namespace {

// A press and its release, in screen pixels.
struct Click {
    Vector2 down;
    Vector2 up;
    bool used = false;
};

struct State {
    std::vector<GUI::Command> commands;
    std::map<int, Vector2> pressed;  // pointers held down, where they went down
    std::vector<Click> arrived;      // clicks completed since the last pass began
    std::vector<Click> current;      // the clicks this frame's passes answer
    int hook = 0;
    int observer = 0;
};

State& S() {
    static State state;
    return state;
}

bool Inside(const Rect& r, Vector2 p) { return p.x >= r.x && p.x < r.xMax() && p.y >= r.y && p.y < r.yMax(); }

}  // namespace

void GUI::Label(Rect screenRect, const std::string& text, const GUIStyle& style) {
    Command c{Command::Kind::Label, screenRect, text, style, nullptr};
    S().commands.push_back(std::move(c));
}

void GUI::DrawTexture(Rect screenRect, const std::shared_ptr<Texture>& texture) {
    if (!texture) return;
    Command c{Command::Kind::Texture, screenRect, {}, {}, texture};
    S().commands.push_back(std::move(c));
}

bool GUI::Button(Rect screenRect) {
    // The first button over a click takes it, as one press makes one click.
    for (auto& click : S().current) {
        if (!click.used && Inside(screenRect, click.down) && Inside(screenRect, click.up)) {
            click.used = true;
            return true;
        }
    }
    return false;
}

const std::vector<GUI::Command>& GUI::commands() { return S().commands; }

void GUI::BeginPasses() {
    State& s = S();
    s.commands.clear();
    s.current = std::move(s.arrived);
    s.arrived.clear();
}

void GUI::Install() {
    State& s = S();
    Engine::Get().RemoveHook(s.hook);
    s.hook = Engine::Get().AddHook(FramePhase::GuiBegin, [] { BeginPasses(); });
    // The event system hands its raw input to observers before dispatching it to objects.
    EventSystem& events = EventSystem::Get();
    events.RemoveRawObserver(s.observer);
    s.observer = events.AddRawObserver([](EventSystem::RawKind kind, int id, Vector2 screen) {
        State& st = S();
        switch (kind) {
            case EventSystem::RawKind::Down:
                // A press on a card drawn over the GUI is the card's, not a button's under it.
                if (EventSystem::Get().CoversGuiAt(screen))
                    st.pressed.erase(id);
                else
                    st.pressed[id] = screen;
                break;
            case EventSystem::RawKind::Move: break;
            case EventSystem::RawKind::Up: {
                auto it = st.pressed.find(id);
                if (it == st.pressed.end()) break;
                st.arrived.push_back({it->second, screen});
                st.pressed.erase(it);
                break;
            }
        }
    });
    s.commands.clear();
    s.pressed.clear();
    s.arrived.clear();
    s.current.clear();
}

}  // namespace engine
