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
std::map<int, Entry>& Registry() {
    static std::map<int, Entry> registry;
    return registry;
}
std::vector<std::function<void()>>& AfterLoad() {
    static std::vector<std::function<void()>> actions;
    return actions;
}
std::optional<int>& Pending() {
    static std::optional<int> pending;
    return pending;
}
}  // namespace

void SceneManager::Register(int buildIndex, std::string name, Builder builder) {
    Registry()[buildIndex] = Entry{std::move(name), std::move(builder)};
}

void SceneManager::ClearRegistry() {
    Registry().clear();
    Pending().reset();
    AfterLoad().clear();
}

void SceneManager::RunAfterNextSceneLoad(std::function<void()> action) { AfterLoad().push_back(std::move(action)); }

void SceneManager::LoadScene(int buildIndex) {
    if (!Registry().count(buildIndex)) {
        Log::Error("LoadScene: no scene with build index " + std::to_string(buildIndex));
        return;
    }
    Pending() = buildIndex;
}

void SceneManager::LoadScene(const std::string& name) {
    for (auto& [index, entry] : Registry()) {
        if (entry.name == name) {
            Pending() = index;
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

bool SceneManager::HasPendingLoad() { return Pending().has_value(); }
std::optional<int> SceneManager::PendingLoad() { return Pending(); }

void SceneManager::ApplyPendingLoad() {
    if (!Pending()) return;
    int index = *Pending();
    Pending().reset();
    LoadImmediately(index);
}

bool SceneManager::LoadImmediately(int buildIndex) {
    auto it = Registry().find(buildIndex);
    if (it == Registry().end()) {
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
    auto actions = std::move(AfterLoad());
    AfterLoad().clear();
    for (auto& action : actions)
        if (action) action();
    return true;
}

}  // namespace engine
