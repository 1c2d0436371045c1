#include "engine/core/Engine.h"

#include <algorithm>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/World.h"
#include "engine/time/Routine.h"
#include "engine/time/Time.h"

namespace engine {

Engine& Engine::Get() {
    static Engine engine;
    return engine;
}

int Engine::AddHook(FramePhase phase, Hook hook) {
    int id = _nextId++;
    _hooks.push_back({id, phase, std::move(hook)});
    return id;
}

void Engine::RemoveHook(int id) {
    _hooks.erase(std::remove_if(_hooks.begin(), _hooks.end(), [&](auto& e) { return e.id == id; }), _hooks.end());
}

void Engine::RunPhase(FramePhase phase) {
    // A hook may add hooks; those run from the next frame.
    const size_t count = _hooks.size();
    for (size_t i = 0; i < count && i < _hooks.size(); ++i)
        if (_hooks[i].phase == phase) _hooks[i].hook();
}

namespace {
template <class F>
void ForEachLive(F&& f) {
    World& w = World::Get();
    // Components made during this pass are left for the next frame.
    const size_t count = w.components().size();
    for (size_t i = 0; i < count; ++i) {
        Component* c = w.components()[i];
        if (c) f(*c);
    }
}
}  // namespace

void Engine::StartComponents() {
    ForEachLive([](Component& c) {
        if (!Lifecycle::started(c) && Lifecycle::awoken(c) && c.isActiveAndEnabled()) Lifecycle::Start(c);
    });
}

void Engine::RunFrame() {
    _frameRequested = false;
    Time::BeginFrame();
    // Objects built since the last frame (a scene loaded at its end, an object made by a test or
    // outside any frame) start before any event can reach them: their handlers lean on what Start
    // sets up, such as the `current` a level controller publishes.
    StartComponents();
    RunPhase(FramePhase::Input);

    // Fixed steps follow game time: none while the time scale is 0.
    while (_fixedTime + Time::fixedDeltaTime() <= Time::time() + 1e-9) {
        _fixedTime += Time::fixedDeltaTime();
        ForEachLive([](Component& c) {
            if (Lifecycle::started(c) && c.isActiveAndEnabled() && c.Overrides(Component::kFixedUpdate))
                Lifecycle::FixedUpdate(c);
        });
        RunPhase(FramePhase::FixedStep);
        RoutineScheduler::Instance().ResumeFixedStep();
    }

    StartComponents();
    ForEachLive([](Component& c) {
        if (Lifecycle::started(c) && c.isActiveAndEnabled() && c.Overrides(Component::kUpdate)) Lifecycle::Update(c);
    });
    RoutineScheduler::Instance().ResumeFrame();
    ForEachLive([](Component& c) {
        if (Lifecycle::started(c) && c.isActiveAndEnabled() && c.Overrides(Component::kLateUpdate))
            Lifecycle::LateUpdate(c);
    });

    RunPhase(FramePhase::Draw);
    RunPhase(FramePhase::GuiBegin);
    ForEachLive([](Component& c) {
        if (Lifecycle::started(c) && c.isActiveAndEnabled() && c.Overrides(Component::kOnGUI)) Lifecycle::OnGUI(c);
    });
    RunPhase(FramePhase::GuiEnd);
    RunPhase(FramePhase::Present);

    // What goes now (objects destroyed during the frame, the scene a load replaces) was still
    // drawn in it: the next frame shows the screen without it, or a sleeping window would keep
    // showing, say, a closed full-screen picture until the next input.
    const bool changes = World::Get().HasPendingDestroy() || SceneManager::HasPendingLoad();
    World::Get().FlushDestroyed();
    SceneManager::ApplyPendingLoad();
    if (changes) _frameRequested = true;
    RunPhase(FramePhase::EndOfFrame);
}

void Engine::RequestFrame() {
    if (!_frameRequested.exchange(true) && _waker) _waker();
}

namespace {
// The rule itself; names the reason only when asked (a busy frame should not build text).
bool Busy(bool requested, std::string* why) {
    auto say = [&](const std::string& text) {
        if (why) *why = text;
        return true;
    };
    if (requested) return say("a frame was requested");
    if (SceneManager::HasPendingLoad()) return say("a scene load is pending");
    if (World::Get().HasPendingDestroy()) return say("objects wait for removal");
    if (RoutineScheduler::Instance().NeedsEveryFrame()) return say("a routine waits for a frame");
    // A component that steps may change the picture in any frame, unless it says it is at rest.
    // Fixed steps stand still while the game is paused, so they change nothing then.
    const bool fixedSteps = Time::timeScale() > 0;
    for (Component* c : World::Get().components()) {
        if (!c || !c->isActiveAndEnabled()) continue;
        if ((c->Overrides(Component::kUpdate) || c->Overrides(Component::kLateUpdate) ||
             (fixedSteps && c->Overrides(Component::kFixedUpdate)) || c->Overrides(Component::kOnGUI)) &&
            c->NeedsFrames())
            return why ? say(c->TypeName() + " on " + c->gameObject()->Path() + " steps") : true;
    }
    return false;
}
}  // namespace

std::string Engine::FrameReason() const {
    std::string why;
    Busy(_frameRequested, &why);
    return why;
}

bool Engine::NeedsFrameNow() const { return Busy(_frameRequested, nullptr); }

std::optional<double> Engine::NextFrameIn() const {
    if (NeedsFrameNow()) return 0.0;
    auto deadline = RoutineScheduler::Instance().NextDeadline();
    if (!deadline) return std::nullopt;
    return std::max(0.0, *deadline - Time::sinceFrameStart());
}

void Engine::Reset() {
    _hooks.clear();
    _waker = {};
    _fixedTime = 0;
    _frameRequested = true;
}

}  // namespace engine
