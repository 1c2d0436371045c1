#include "game/LevelLayout.h"

#include <algorithm>

#include "engine/core/Camera.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "game/BalloonController.h"
#include "game/BalloonGenerator.h"
#include "game/GameController.h"
#include "game/HelpHandController.h"
#include "game/ItemController.h"

using engine::Vector2;
using engine::Vector3;

const LevelLayout::Arrangement& LevelLayout::current() const {
    return engine::Camera::main().portrait() ? portrait : landscape;
}

bool LevelLayout::NeedsFrames() const { return _portrait && *_portrait != engine::Camera::main().portrait(); }

void LevelLayout::Apply() {
    const bool now = engine::Camera::main().portrait();
    const Arrangement& to = now ? portrait : landscape;
    if (_portrait && *_portrait != now) Turn(*_portrait ? portrait : landscape, to);
    else Place(to);
    _portrait = now;
}

void LevelLayout::LateUpdate() {
    GameController* level = game.Get();
    if (!level) return;
    // Which area each item's stencil stands in, while the stencil is there to ask: once it is
    // retired the placed picture marks the spot.
    const size_t n = level->itemsObjects.size();
    _areaOf.resize(n, -1);
    for (size_t j = 0; j < n; ++j) {
        if (_areaOf[j] >= 0 || !level->itemsObjects[j]) continue;
        auto* item = level->itemsObjects[j]->GetComponent<ItemController>();
        engine::Transform* stencil = item ? item->stencilTransform.Get() : nullptr;
        if (!stencil) continue;
        for (size_t a = 0; a < level->stencilAreasObjects.size(); ++a)
            if (level->stencilAreasObjects[a] && stencil->parent() == level->stencilAreasObjects[a]->transform())
                _areaOf[j] = static_cast<int>(a);
    }
    if (_portrait && *_portrait != engine::Camera::main().portrait()) Apply();
}

void LevelLayout::Place(const Arrangement& a) {
    GameController* level = game.Get();
    if (!level) return;
    for (size_t j = 0; j < level->stencilAreasObjects.size() && j < a.areas.size(); ++j) {
        engine::GameObject* area = level->stencilAreasObjects[j].Get();
        if (!area) continue;
        area->transform()->localPosition = {a.areas[j].x, a.areas[j].y, area->transform()->localPosition.z};
        area->transform()->SetSize(a.areaSize);
    }
    for (size_t j = 0; j < level->itemsObjects.size() && j < a.slots.size(); ++j) {
        engine::GameObject* item = level->itemsObjects[j].Get();
        if (!item) continue;
        item->transform()->localPosition = {a.slots[j].x, a.slots[j].y, item->transform()->localPosition.z};
        item->transform()->SetSize(a.itemSize);
    }
    level->itemsWidth = a.itemBox.x;
    level->itemsHeight = a.itemBox.y;
    if (BalloonGenerator* g = generator.Get()) {
        g->transform()->localPosition = {a.generatorAt.x, a.generatorAt.y, g->transform()->localPosition.z};
        g->transform()->SetSize(a.generatorSize);
    }
}

namespace {
// A spot within an area, scaled from one area's room to another's: a stencil of that size
// scattered in the first stays as far towards the same sides in the second (the deal's range is
// `offset` plus half the room the stencil leaves).
Vector2 Rescale(Vector2 local, Vector2 stencil, Vector2 fromArea, Vector2 toArea, float offset) {
    auto axis = [&](float v, float s, float from, float to) {
        const float f = offset + (from - s) * 0.5f, t = offset + (to - s) * 0.5f;
        if (f <= 0) return 0.0f;
        return std::clamp(v / f, -1.0f, 1.0f) * std::max(t, 0.0f);
    };
    return {axis(local.x, stencil.x, fromArea.x, toArea.x), axis(local.y, stencil.y, fromArea.y, toArea.y)};
}
}  // namespace

void LevelLayout::Turn(const Arrangement& from, const Arrangement& to) {
    GameController* level = game.Get();
    if (!level) return;
    // Where the placed pictures stand in their areas, taken before the areas move.
    const size_t n = level->itemsObjects.size();
    _areaOf.resize(n, -1);
    std::vector<std::optional<Vector2>> placedAt(n);
    for (size_t j = 0; j < n; ++j) {
        auto* item = level->itemsObjects[j] ? level->itemsObjects[j]->GetComponent<ItemController>() : nullptr;
        const int a = _areaOf[j];
        if (!item || !item->InFunMode() || a < 0 || !level->stencilAreasObjects[a]) continue;
        placedAt[j] = (item->transform()->position() - level->stencilAreasObjects[a]->transform()->position()).xy();
    }
    std::vector<float> balloonX;
    BalloonGenerator* g = generator.Get();
    std::vector<engine::Transform*> balloons;
    if (g)
        for (int i = 0; i < g->transform()->childCount(); ++i) {
            engine::Transform* b = g->transform()->GetChild(i);
            if (b->GetComponent<BalloonController>()) balloons.push_back(b);
        }
    std::vector<Vector3> balloonAt;
    for (engine::Transform* b : balloons) balloonAt.push_back(b->position());

    Place(to);

    // The stencils still waiting keep their spot within their areas.
    for (auto& stencilObject : level->stencilObjects) {
        engine::GameObject* stencil = stencilObject.Get();
        if (!stencil) continue;
        Vector3& at = stencil->transform()->localPosition;
        const Vector2 moved = Rescale(at.xy(), stencil->transform()->size(), from.areaSize, to.areaSize, level->offset);
        at = {moved.x, moved.y, at.z};
    }
    for (size_t j = 0; j < n; ++j) {
        auto* item = level->itemsObjects[j] ? level->itemsObjects[j]->GetComponent<ItemController>() : nullptr;
        if (!item) continue;
        if (!item->InFunMode()) {
            item->Rehome(item->transform()->position());  // Place has put it in its new slot
            continue;
        }
        if (!placedAt[j]) continue;
        // The picture was placed at its stencil's spot, and has the stencil's (native) size.
        Vector2 size = item->itemImageObject ? item->itemImageObject->transform()->size() : Vector2{};
        const Vector2 spot = Rescale(*placedAt[j], size, from.areaSize, to.areaSize, level->offset);
        const Vector3 area = level->stencilAreasObjects[_areaOf[j]]->transform()->position();
        item->transform()->SetPosition({area.x + spot.x, area.y + spot.y, item->transform()->position().z});
    }
    // Balloons keep their height and rise on; across they keep their share of the span.
    if (g && from.generatorSize.x > 0)
        for (size_t i = 0; i < balloons.size(); ++i) {
            const float share = (balloonAt[i].x - from.generatorAt.x) / from.generatorSize.x;
            balloons[i]->SetPosition({to.generatorAt.x + share * to.generatorSize.x, balloonAt[i].y, balloonAt[i].z});
        }
    if (HelpHandController* hand = HelpHandController::current.Get()) {
        hand->DeactivatePressHelpHend();
        hand->DeactivateDragAndDropHelpHend();
        if (!level->IsGameEnded()) hand->StartDragAndDropHelpCountdown();
    }
}
