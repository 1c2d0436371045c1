#pragma once
// StencilController is a silhouette where one item belongs. It shakes when a wrong item is
// dropped on it; when its own item is placed it leaves a sparkle at its place and removes itself.
#include "engine/core/Component.h"
#include "engine/core/Prefab.h"

class StencilController : public engine::Component {
public:
    engine::PrefabRef starsPrefab;

    void OnWrongStencilEnterAnimation();
    void GenerateStarsAndDestroy();
};
