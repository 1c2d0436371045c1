/*
 * Checks how objects, components and handles live and die over frames, how child transforms follow
 * their parents, and how copies are made from a prefab. The tests build a small tree with
 * GameObject::Create, then drive it with world.Step, which runs whole frames. Probe reports what
 * reached it through static counters shared by its instances, so the fixture clears them before
 * each test. Creation and activation take effect in the call itself, while Start, Update and the
 * removal of destroyed objects need a step; the tests check counts on both sides of that line.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Prefab.h"
#include "engine/core/Transform.h"
#include "tests/support/TestWorld.h"

using namespace engine;

namespace {
// Counts every lifecycle step it receives.
struct Probe : Component {
    static inline int awakes = 0, enables = 0, disables = 0, starts = 0, updates = 0, destroys = 0;
    static void ResetCounts() { awakes = enables = disables = starts = updates = destroys = 0; }
    // A prefab's builder writes this field and Awake copies it into fieldSeenInAwake, which
    // records which of the two ran first.
    int fieldSetByBuilder = 0;
    // Starts at -1 so that an Awake that never ran differs from one that ran too early, which
    // would leave 0.
    int fieldSeenInAwake = -1;
    void Awake() override { ++awakes; fieldSeenInAwake = fieldSetByBuilder; }
    void OnEnable() override { ++enables; }
    void OnDisable() override { ++disables; }
    void Start() override { ++starts; }
    void Update() override { ++updates; }
    void OnDestroy() override { ++destroys; }
};

class GameObjectTest : public ::testing::Test {
protected:
    // The counters are static and outlive a test, so without this reset the exact counts expected
    // below would depend on which tests ran before.
    void SetUp() override { Probe::ResetCounts(); }
    test::TestWorld world;
};
}  // namespace

// Destroying the parent takes the whole branch with it. Handles to an object, a component and a
// transform are all followed, since each has to turn empty.
TEST_F(GameObjectTest, DestroyIsDeferredToTheEndOfTheFrameAndEmptiesEveryHandle) {
    GameObject* parent = GameObject::Create("Parent");
    GameObject* child = GameObject::Create("Child", parent);
    GameObject* grandChild = GameObject::Create("GrandChild", child);
    parent->AddComponent<Probe>();
    grandChild->AddComponent<Probe>();
    Handle<GameObject> hp = parent, hc = child, hg = grandChild;
    // This component sits two levels below the destroyed object, so its handle empties only if
    // removal reaches the whole depth of the tree.
    Handle<Probe> probe = grandChild->GetComponent<Probe>();
    Handle<Transform> ht = child->transform();

    bool aliveAfterDestroyInFrame = false;
    struct Destroyer : Component {
        Handle<GameObject> target;
        bool* seen = nullptr;
        void Update() override {
            if (!target) return;
            GameObject::Destroy(target.Get());
            *seen = static_cast<bool>(target);  // still there for the rest of this frame
            // With the handle empty, later updates return at the first line, so the value written
            // through seen stays the one from the frame that called Destroy.
            target.Reset();
        }
    };
    auto* d = GameObject::Create("Destroyer")->AddComponent<Destroyer>();
    d->target = parent;
    d->seen = &aliveAfterDestroyInFrame;

    world.Step();
    EXPECT_TRUE(aliveAfterDestroyInFrame);
    EXPECT_FALSE(hp);
    EXPECT_FALSE(hc);
    EXPECT_FALSE(hg);
    EXPECT_FALSE(probe);
    EXPECT_FALSE(ht);
    // Two of the three objects carry a Probe, the parent and the grandchild, hence two calls.
    EXPECT_EQ(Probe::destroys, 2);
    world.Step(3);
    EXPECT_EQ(Probe::destroys, 2);  // once each
}

// Awake and OnEnable run inside AddComponent on an active object, while Start waits for the next
// step and comes with the first Update.
TEST_F(GameObjectTest, LifecycleOrderAndActivation) {
    GameObject* go = GameObject::Create("Object");
    auto* p = go->AddComponent<Probe>();
    EXPECT_EQ(Probe::awakes, 1);
    EXPECT_EQ(Probe::enables, 1);
    EXPECT_EQ(Probe::starts, 0);
    world.Step();
    EXPECT_EQ(Probe::starts, 1);
    EXPECT_EQ(Probe::updates, 1);

    GameObject* child = GameObject::Create("Child", go);
    auto* cp = child->AddComponent<Probe>();
    go->SetActive(false);
    // Switching off the parent leaves the child's own flag alone and changes only its effective
    // state, which is why the child comes back without a call of its own.
    EXPECT_FALSE(child->activeInHierarchy());
    EXPECT_TRUE(child->activeSelf());
    // One OnDisable for the parent's Probe and one for the child's, both during SetActive.
    EXPECT_EQ(Probe::disables, 2);
    world.Step();
    EXPECT_EQ(Probe::updates, 1);  // inactive objects are not updated
    go->SetActive(true);
    // Two calls came from adding the components and two from this reactivation, giving 4.
    EXPECT_EQ(Probe::enables, 4);
    EXPECT_TRUE(child->activeInHierarchy());
    world.Step();
    // The child was switched off before any step reached it, so its Start was still owed; the
    // parent's had already run and is not repeated.
    EXPECT_EQ(Probe::starts, 2);  // the child's first Start, once
    (void)p;
    (void)cp;
}

// Adding a component to an inactive object postpones Awake until the first activation. Later
// activations repeat OnEnable but not Awake, so two activations give one Awake and two OnEnable
// calls.
TEST_F(GameObjectTest, InactiveObjectIsSetUpWhenFirstActivated) {
    GameObject* go = GameObject::Create("Hidden");
    go->SetActive(false);
    go->AddComponent<Probe>();
    EXPECT_EQ(Probe::awakes, 0);
    go->SetActive(true);
    EXPECT_EQ(Probe::awakes, 1);
    go->SetActive(false);
    go->SetActive(true);
    EXPECT_EQ(Probe::awakes, 1);
    EXPECT_EQ(Probe::enables, 2);
}

TEST_F(GameObjectTest, PrefabRecipeFieldsAreSetBeforeAwake) {
    // The builder fills in the root of a copy, and the last argument becomes the copy's local
    // scale. Awake has to wait until the builder has returned, or it would see 0 instead of 7.
    auto prefab = MakePrefab(
        "Balloon", [](GameObject& root) { root.AddComponent<Probe>()->fieldSetByBuilder = 7; }, {2, 2, 1});
    GameObject* parent = GameObject::Create("Generator");
    GameObject* copy = Instantiate(prefab, parent->transform());
    EXPECT_EQ(copy->name(), "Balloon(Clone)");
    EXPECT_EQ(copy->parent(), parent);
    EXPECT_EQ(copy->transform()->localScale, Vector3(2, 2, 1));
    EXPECT_EQ(copy->GetComponent<Probe>()->fieldSeenInAwake, 7);
    GameObject* second = Instantiate(prefab, parent->transform());
    EXPECT_NE(copy, second);
    // Copies are appended under the given parent, so the second one is child 1.
    EXPECT_EQ(parent->transform()->GetChild(1)->gameObject(), second);
}

TEST_F(GameObjectTest, TransformHierarchyCornersAndSiblingOrder) {
    GameObject* canvas = GameObject::Create("Canvas");
    canvas->transform()->SetSize({1920, 1080});
    GameObject* a = GameObject::Create("A", canvas);
    GameObject* b = GameObject::Create("B", canvas);
    a->transform()->SetSize({200, 100});
    a->transform()->localPosition = {100, 50, 0};
    a->transform()->localScale = {2, 2, 1};
    // The rectangle is centred on its position. Its size of 200 by 100 doubles to 400 by 200, so
    // around (100, 50) it runs from 100 - 200 = -100 to 300 across and from 50 - 100 = -50 to 150
    // up.
    auto c = a->transform()->GetWorldCorners();
    EXPECT_EQ(c[0], Vector3(-100, -50, 0));  // bottom-left
    EXPECT_EQ(c[1], Vector3(-100, 150, 0));  // top-left
    EXPECT_EQ(c[2], Vector3(300, 150, 0));   // top-right
    EXPECT_EQ(c[3], Vector3(300, -50, 0));   // bottom-right

    GameObject* inner = GameObject::Create("Inner", a);
    // Setting a world position has to undo the parent's offset and scale: (0 - 100) / 2 = -50 and
    // (0 - 50) / 2 = -25.
    inner->transform()->SetPosition({0, 0, 5});
    EXPECT_NEAR(inner->transform()->localPosition.x, -50, 1e-4);
    EXPECT_NEAR(inner->transform()->localPosition.y, -25, 1e-4);
    EXPECT_NEAR(inner->transform()->position().x, 0, 1e-4);

    // A was created first and so was child 0; moving it to the end shifts B down to 0. The path of
    // A's own child is unaffected.
    a->transform()->SetAsLastSibling();
    EXPECT_EQ(canvas->transform()->GetChild(0)->gameObject(), b);
    EXPECT_EQ(canvas->transform()->GetChild(1)->gameObject(), a);
    EXPECT_EQ(inner->Path(), "Canvas/A/Inner");

    // Rotation by 90 degrees turns the rectangle.
    b->transform()->SetSize({100, 20});
    // The angle is in degrees. A quarter turn swaps the sides, so 100 by 20 is reported as 20 by
    // 100, with a tolerance for the rounding in the rotation.
    b->transform()->localRotation = 90;
    Rect r = b->transform()->worldRect();
    EXPECT_NEAR(r.width, 20, 1e-3);
    EXPECT_NEAR(r.height, 100, 1e-3);

    // Anchors stretch with the parent.
    GameObject* full = GameObject::Create("Full", canvas);
    full->transform()->anchorMin = {0, 0};
    full->transform()->anchorMax = {1, 1};
    // With anchors spread from 0 to 1 the parent's size is the base and sizeDelta is added to it:
    // 1920 - 20 = 1900 wide and 1080 + 0 high.
    full->transform()->sizeDelta = {-20, 0};
    EXPECT_EQ(full->transform()->size(), Vector2(1900, 1080));
}

// The search reaches nested objects and those moved out of the scene by DontDestroyOnLoad. An
// inactive object is passed over, and no match gives a null pointer.
TEST_F(GameObjectTest, FindWithTagSearchesShownAndKeptObjects) {
    GameObject* a = GameObject::Create("A");
    a->SetTag("Player");
    GameObject* kept = GameObject::Create("Kept");
    GameObject* inner = GameObject::Create("Inner", kept);
    inner->SetTag("Music");
    GameObject::DontDestroyOnLoad(kept);
    EXPECT_EQ(GameObject::FindWithTag("Player"), a);
    EXPECT_EQ(GameObject::FindWithTag("Music"), inner);
    EXPECT_EQ(GameObject::FindWithTag("None"), nullptr);
    a->SetActive(false);
    EXPECT_EQ(GameObject::FindWithTag("Player"), nullptr);
}

TEST_F(GameObjectTest, AnEmptyHandleDereferencedThrowsNamingItsTypeAndTheFrameGoesOn) {
    Handle<Probe> empty;
    // Both the star and the arrow operators must throw; the arrow is tried next, where the message
    // is checked too.
    EXPECT_THROW(*empty, EmptyHandleError);
    try {
        empty->fieldSetByBuilder = 1;
        FAIL() << "no exception";
    } catch (const EmptyHandleError& e) {
        EXPECT_NE(std::string(e.what()).find("Probe"), std::string::npos) << e.what();
    }

    // Reached from a step, it is logged like any other exception; the other components go on.
    struct Leans : Component {
        Handle<Probe> target;
        void Update() override { target->fieldSetByBuilder = 1; }
    };
    GameObject::Create("Leaner")->AddComponent<Leans>();
    GameObject::Create("Other")->AddComponent<Probe>();
    world.Step(2);
    // One exception for each of the two frames: a component that throws is neither removed nor
    // skipped in the next frame.
    EXPECT_EQ(world.Count(LogType::Exception, "Probe"), 2);
    // The trace names the step and the object it ran on, which is how a logged exception can be
    // traced back to its component.
    EXPECT_NE(world.logs().back().stackTrace.find("Update on Leaner"), std::string::npos) << world.logs().back().stackTrace;
    EXPECT_EQ(Probe::updates, 2);
}

namespace {
// Each step does its work and then calls the base version, as a component extending a base
// class's step would.
struct CallsBase : Component {
    int updates = 0, fixedUpdates = 0, lateUpdates = 0, guis = 0;
    void Update() override { ++updates; Component::Update(); }
    void FixedUpdate() override { ++fixedUpdates; Component::FixedUpdate(); }
    void LateUpdate() override { ++lateUpdates; Component::LateUpdate(); }
    void OnGUI() override { ++guis; Component::OnGUI(); }
};
// Shows that an override counts even when it comes from a class between the component and
// Component.
struct InheritsSteps : CallsBase {};  // overrides nothing itself: its base class's steps are its own
}  // namespace

TEST_F(GameObjectTest, AStepThatCallsItsBaseVersionIsCalledEveryFrame) {
    GameObject* o = GameObject::Create("Steps");
    CallsBase* own = o->AddComponent<CallsBase>();
    CallsBase* inherited = o->AddComponent<InheritsSteps>();
    // Known from the class as soon as the component is added, before any frame ran a step.
    Probe* probe = o->AddComponent<Probe>();
    // Overrides tells which steps a class replaces. Probe replaces Update but not LateUpdate, and
    // a transform does not replace Update.
    EXPECT_TRUE(probe->Overrides(Component::kUpdate));
    EXPECT_FALSE(probe->Overrides(Component::kLateUpdate));
    EXPECT_FALSE(o->transform()->Overrides(Component::kUpdate));
    world.Step(60);
    // Both components must be called in all 60 frames, so reaching the empty base step must not be
    // taken to mean that the step is not overridden.
    for (CallsBase* c : {own, inherited}) {
        EXPECT_EQ(c->updates, 60);
        EXPECT_EQ(c->lateUpdates, 60);
        EXPECT_EQ(c->guis, 60);
        // Fixed steps follow elapsed time and need not match frames one to one, so only a lower
        // bound is checked.
        EXPECT_GE(c->fixedUpdates, 45);  // a second of fixed steps
    }
}
