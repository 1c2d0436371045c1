#pragma once
// CanvasGroup fades a whole subtree: every graphic below it is drawn with its alpha multiplied
// by this one (the animator's alpha keys write here).
#include "engine/core/Component.h"

namespace engine {

class CanvasGroup : public Component {
public:
    float alpha = 1;
};

}  // namespace engine
