#pragma once
// GameWorld is the test world with the game's own scenes registered and the game's class-wide
// state cleared: a test starts the application as a launch does, or builds a level of a pack
// directly, and plays it through the pointer path.
#include <string>

#include "engine/core/Math.h"
#include "tests/support/TestWorld.h"

class GameController;
class ItemController;

namespace engine::test {

class GameWorld {
public:
    explicit GameWorld(uint32_t seed = 1);
    ~GameWorld();

    TestWorld world;

    // Builds the start scene as a launch does (the application controller and the loader).
    void Launch();
    // Launches if needed, then builds a level of the pack and runs its first frame.
    void EnterLevel(const std::string& pack = "Animals");
    // Launches if needed, then builds the menu and runs its first frame.
    void EnterMenu();

    GameController& game() const;
    ItemController& item(int index) const;
    // The world position of item index's own stencil.
    Vector3 stencilOf(int index) const;

    // Drags an item with a finger from where it rests to the world point and lets go. With the
    // item's offset, the item lands exactly at `to` when the pointer is moved to `to` plus the offset.
    void DragItemTo(int index, Vector3 to);
    // Presses and releases at a world point.
    void TapAt(Vector3 world);
};

// Sets whether every link out of the game waits for the parental gate, for the life of the
// object: a test that opens a link says which setting it needs (the build may have either).
struct GateSetting {
    explicit GateSetting(bool on);
    ~GateSetting();
    GateSetting(const GateSetting&) = delete;
    GateSetting& operator=(const GateSetting&) = delete;
    bool was;
};

// How many times a clip has been played in this process (the audio history), by name.
int Played(const std::string& clip);
// The click of buttons and keys.
inline int Clicks() { return Played("pickItem003"); }

}  // namespace engine::test
