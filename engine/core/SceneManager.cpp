/*
 * Maps build indices to named scene builders and swaps the shown scene. LoadScene just checks the
 * target and stores its index; ApplyPendingLoad later hands that to LoadImmediately, which
 * replaces the scene, flushes destroyed objects, runs the builder inside a build and then the
 * queued actions. All of it shares one state record.
 */
#include "engine/core/SceneManager.h"

#include <map>
#include <memory>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/device/Log.h"

namespace engine {

namespace {
struct Entry {
    std::string name;
    SceneManager::Builder builder;
};
// Everything the scene manager holds, in one record: ClearRegistry replaces it.
struct State {
    std::map<int, Entry> registry;
    std::optional<int> pending;                   // a load asked for, carried out at the frame's end
    std::vector<std::function<void()>> afterLoad;  // run once the next scene has loaded
};
State& S() {
    static State state;
    return state;
}
}  // namespace

void SceneManager::Register(int buildIndex, std::string name, Builder builder) {
    S().registry[buildIndex] = Entry{std::move(name), std::move(builder)};
}

// Drops a pending load and the queued actions along with the scenes.
void SceneManager::ClearRegistry() { S() = State{}; }

void SceneManager::RunAfterNextSceneLoad(std::function<void()> action) { S().afterLoad.push_back(std::move(action)); }

void SceneManager::LoadScene(int buildIndex) {
    if (!S().registry.count(buildIndex)) {
        Log::Error("LoadScene: no scene with build index " + std::to_string(buildIndex));
        return;
    }
    S().pending = buildIndex;
}

void SceneManager::LoadScene(const std::string& name) {
    // The map is walked in ascending build index, so of two scenes sharing a name the lower index
    // is loaded.
    for (auto& [index, entry] : S().registry) {
        if (entry.name == name) {
            S().pending = index;
            return;
        }
    }
    Log::Error("LoadScene: no scene named " + name);
}

SceneInfo SceneManager::GetActiveScene() {
    Scene* s = World::Get().activeScene();
    if (!s) return {};
    return {s->name(), s->buildIndex()};
}

bool SceneManager::HasPendingLoad() { return S().pending.has_value(); }
std::optional<int> SceneManager::PendingLoad() { return S().pending; }

void SceneManager::ApplyPendingLoad() {
    if (!S().pending) return;
    int index = *S().pending;
    // Cleared before loading, so that a load requested by the builder or an Awake stays pending
    // for the next call instead of being wiped.
    S().pending.reset();
    LoadImmediately(index);
}

bool SceneManager::LoadImmediately(int buildIndex) {
    auto it = S().registry.find(buildIndex);
    if (it == S().registry.end()) {
        Log::Error("LoadScene: no scene with build index " + std::to_string(buildIndex));
        return false;
    }
    World& w = World::Get();
    w.ReplaceActiveScene(std::make_unique<Scene>(it->second.name, buildIndex));
    // Objects destroyed while the old scene went down are gone before the new one is built.
    w.FlushDestroyed();
    w.BeginBuild();
    it->second.builder(*w.activeScene());
    w.EndBuild();
    // Taken out of the state first: an action that queues another neither disturbs this loop nor
    // runs its addition before the following load.
    auto actions = std::move(S().afterLoad);
    S().afterLoad.clear();
    for (auto& action : actions)
        if (action) action();
    return true;
}

}  // namespace engine
