/*
 * Evaluates a key-frame curve at a given time, holding the end values outside the keys and giving
 * 0 for a curve without keys.
 */
#include "engine/anim/AnimationClip.h"

namespace engine {

float AnimationCurve::Evaluate(float time) const {
    if (keys.empty()) return 0;
    if (time <= keys.front().time) return keys.front().value;
    if (time >= keys.back().time) return keys.back().value;
    for (size_t i = 1; i < keys.size(); ++i) {
        const Keyframe& b = keys[i];
        if (time > b.time) continue;
        const Keyframe& a = keys[i - 1];
        const float span = b.time - a.time;
        if (span <= 0) return b.value;
        const float u = (time - a.time) / span;
        // A quarter of the way from 0 to 10 gives about 1.56, not 2.5.
        return a.value + (b.value - a.value) * (u * u * (3 - 2 * u));
    }
    return keys.back().value;
}

}  // namespace engine
