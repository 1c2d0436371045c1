#pragma once
// HorizontalLayoutGroup places its active children in a row, left to right, with padding and
// spacing, centred vertically, and sizes its own rectangle's width to fit them (the carousel's
// content). It lays out again whenever its children change.
#include "engine/core/Component.h"

namespace engine {

class HorizontalLayoutGroup : public Component {
public:
    float spacing = 40;
    float paddingLeft = 0, paddingRight = 0;
    bool fitWidth = true;

    void LayoutNow();
    // Only when the children changed since the last layout.
    bool NeedsFrames() const override;

protected:
    void LateUpdate() override;
    void Start() override;

private:
    // What the last layout was made from: a change of any of it lays out again.
    float Signature() const;
    int _lastCount = -1;
    float _lastSignature = 0;
};

}  // namespace engine
