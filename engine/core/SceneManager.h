#pragma once
// SceneManager knows the game's scenes by build index, each with a name and a builder function
// that makes its objects. A load is only requested during a frame; the engine carries it out at
// the end of that frame: the shown scene's objects are destroyed (those kept across loads stay,
// untouched and not set up again) and the new scene is built.
#include <functional>
#include <optional>
#include <string>

namespace engine {

class Scene;

struct SceneInfo {
    std::string name;
    int buildIndex = -1;
};

class SceneManager {
public:
    using Builder = std::function<void(Scene&)>;

    static void Register(int buildIndex, std::string name, Builder builder);
    static void ClearRegistry();

    // Requests a load; the last request of a frame wins.
    static void LoadScene(int buildIndex);
    static void LoadScene(const std::string& name);
    static SceneInfo GetActiveScene();
    static bool HasPendingLoad();
    static std::optional<int> PendingLoad();

    // Engine side: carries out a requested load (end of frame), or loads at once (start-up, tests).
    static void ApplyPendingLoad();
    static bool LoadImmediately(int buildIndex);
    // Runs the action once, right after the next scene load has built its scene and set up its
    // objects (before any of them starts). Registered before the first load, it runs after the
    // first scene has loaded: class-wide start-up that needs a scene to put its objects in.
    static void RunAfterNextSceneLoad(std::function<void()> action);
};

}  // namespace engine
