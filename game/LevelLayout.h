#pragma once
// LevelLayout lays a level out on the reference canvas of the moment and again whenever the
// screen turns (see engine::Camera): the stencil areas, the tray's slots and the box a resting
// picture is fitted into, and the balloon generator's span. A turn keeps the level as it is:
// a placed picture stays on its spot of its area, a picture in the tray moves to its new slot,
// one held ends as a miss at home, a stencil keeps its spot within its area (scaled to the
// area's new room), balloons keep rising where they are, and the help hand starts its idle
// countdown again, as its path has moved. One per level scene, beside the GameController.
#include <optional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

class GameController;
class BalloonGenerator;

class LevelLayout : public engine::Component {
public:
    struct Arrangement {
        std::vector<engine::Vector2> areas;  // centre of stencil area j (the one item j's stencil is scattered in)
        engine::Vector2 areaSize;
        std::vector<engine::Vector2> slots;  // item j's place in the tray
        engine::Vector2 itemBox;             // the level's itemsWidth x itemsHeight
        engine::Vector2 itemSize;            // the item's own rectangle (where it is taken)
        engine::Vector2 generatorAt;         // the balloon generator's place and size
        engine::Vector2 generatorSize;
    };
    Arrangement landscape;
    Arrangement portrait;
    engine::Handle<GameController> game;
    engine::Handle<BalloonGenerator> generator;

    const Arrangement& current() const;
    // Lays the level out for the present screen. Before the deal (from the scene builder) it
    // only places; after it, it also moves what the level holds.
    void Apply();
    bool NeedsFrames() const override;

protected:
    void LateUpdate() override;

private:
    void Place(const Arrangement& a);
    void Turn(const Arrangement& from, const Arrangement& to);
    std::optional<bool> _portrait;  // the canvas the level is laid out for
    std::vector<int> _areaOf;       // per item: the area its stencil stands in (-1: not seen yet)
};
