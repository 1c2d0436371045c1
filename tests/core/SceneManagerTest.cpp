/*
 * Checks when a requested scene change takes effect and what it leaves behind. Scenes are
 * registered as builder functions under a number and a name; world.Load shows one at once, while
 * SceneManager::LoadScene only files a request that the end of the next step carries out. Builders
 * count their runs, and handles and root counts show which objects were replaced and which were
 * kept.
 */
#include <gtest/gtest.h>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/World.h"
#include "tests/support/TestWorld.h"

using namespace engine;

namespace {
struct Counter : Component {
    static inline int awakes = 0;
    // A null pointer means nobody wants the count, so OnDestroy checks it before writing.
    int* destroyed = nullptr;
    void Awake() override { ++awakes; }
    void OnDestroy() override {
        if (destroyed) ++*destroyed;
    }
};

struct Requester : Component {
    int target = 0;
    bool done = false;
    void Update() override {
        if (done) return;
        // Set before the request, so the component asks for a load once, however many frames it
        // lives through.
        done = true;
        SceneManager::LoadScene(target);
    }
};
}  // namespace

TEST(SceneManagerTest, LoadRequestedInAFrameHappensAfterItAndKeptObjectsSurvive) {
    test::TestWorld world;
    // The counter is static and this test has no fixture to clear it.
    Counter::awakes = 0;
    int builds1 = 0, builds2 = 0;
    world.RegisterScene(0, "Start", [&](Scene&) {
        GameObject* keep = GameObject::Create("Keeper");
        keep->AddComponent<Counter>();
        // Moves the object out of the scene being built, so that replacing that scene does not
        // destroy it.
        GameObject::DontDestroyOnLoad(keep);
        // The target is set after AddComponent but before any frame runs, which is early enough
        // because Update is the first to read it.
        GameObject::Create("Loader")->AddComponent<Requester>()->target = 1;
    });
    world.RegisterScene(1, "Menu", [&](Scene&) {
        ++builds1;
        GameObject::Create("MenuRoot");
    });
    world.RegisterScene(2, "Game", [&](Scene&) { ++builds2; });
    world.Load(0);
    EXPECT_EQ(SceneManager::GetActiveScene().name, "Start");
    EXPECT_EQ(Counter::awakes, 1);

    world.Step();  // the request is made in Update and carried out at the end of this frame
    EXPECT_EQ(SceneManager::GetActiveScene().name, "Menu");
    EXPECT_EQ(SceneManager::GetActiveScene().buildIndex, 1);
    EXPECT_EQ(builds1, 1);
    // The kept object now sits in a scene of its own, apart from the roots of the shown one.
    EXPECT_EQ(World::Get().keptScene()->roots().size(), 1u);
    EXPECT_EQ(Counter::awakes, 1);  // not set up again

    // Reloading the shown scene by its name builds it afresh.
    Handle<GameObject> oldRoot = World::Get().activeScene()->roots()[0].get();
    SceneManager::LoadScene(SceneManager::GetActiveScene().name);
    EXPECT_TRUE(oldRoot);  // only a request so far
    world.Step();
    EXPECT_FALSE(oldRoot);
    EXPECT_EQ(builds1, 2);
    // Still one root: the old MenuRoot was removed and not merely joined by a new one.
    EXPECT_EQ(World::Get().activeScene()->roots().size(), 1u);
    EXPECT_EQ(builds2, 0);
}

// An unregistered number and an unregistered name each log one error, and the shown scene stays in
// place even after a step has had the chance to carry out a request.
TEST(SceneManagerTest, UnknownSceneIsAnErrorAndNothingLoads) {
    test::TestWorld world;
    world.RegisterScene(0, "Start", [](Scene&) {});
    world.Load(0);
    SceneManager::LoadScene(7);
    SceneManager::LoadScene("Nowhere");
    world.Step();
    EXPECT_EQ(SceneManager::GetActiveScene().name, "Start");
    EXPECT_EQ(world.Count(LogType::Error), 2);
}

// Class-wide start-up that needs a scene runs once, after the next load has set up its objects.
TEST(SceneManagerTest, AnActionAfterTheNextLoadRunsOnceWithTheSceneSetUp) {
    test::TestWorld world;
    int runs = 0;
    bool sceneThere = false;
    world.RegisterScene(0, "First", [](Scene&) { GameObject::Create("FromTheBuilder"); });
    world.RegisterScene(1, "Second", [](Scene&) {});
    // Registered before any scene exists, so the action has to be held until the load below.
    SceneManager::RunAfterNextSceneLoad([&] {
        ++runs;
        // Creating an object here shows that the action may already use the scene; the name is
        // tested first, so nothing is created if the wrong scene is active.
        sceneThere = SceneManager::GetActiveScene().name == "First" && GameObject::Create("Kept") != nullptr;
    });
    world.Load(0);
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(sceneThere);
    // A second load must not run the action again, so the count stays at 1.
    world.Load(1);
    EXPECT_EQ(runs, 1);
}
