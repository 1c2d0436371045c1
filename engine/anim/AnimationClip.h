#pragma once
// AnimationClip is animation data written in the scene builders: key frames on the object's
// local position offset, rotation, scale and alpha, and events that call back into components.
// AnimatorController holds the states (one clip each), the parameters and the transitions.
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

enum class AnimProperty { PositionX, PositionY, Rotation, ScaleX, ScaleY, Alpha };

struct Keyframe {
    float time;
    float value;
};

struct AnimationCurve {
    AnimProperty property;
    std::vector<Keyframe> keys;  // sorted by time; values between keys are eased (smooth step)
    float Evaluate(float time) const;
};

struct AnimationEvent {
    float time;
    std::function<void()> callback;
};

struct AnimationClip {
    std::string name;
    float length = 1;
    bool loop = false;
    std::vector<AnimationCurve> curves;
    std::vector<AnimationEvent> events;
};
using AnimationClipRef = std::shared_ptr<const AnimationClip>;

enum class ConditionMode { Trigger, IfTrue, IfFalse };

struct AnimatorCondition {
    std::string parameter;
    ConditionMode mode = ConditionMode::Trigger;
};

struct AnimatorTransition {
    std::string from;  // empty: from any state
    std::string to;
    std::vector<AnimatorCondition> conditions;  // all must hold; a trigger used here is consumed
    bool hasExitTime = false;                   // also wait for the clip to reach exitTime (0..1)
    float exitTime = 1;
};

struct AnimatorState {
    std::string name;
    AnimationClipRef clip;  // none: the object rests at its base pose
    float speed = 1;
};

struct AnimatorController {
    std::vector<AnimatorState> states;
    std::string defaultState;
    std::vector<AnimatorTransition> transitions;
};
using AnimatorControllerRef = std::shared_ptr<const AnimatorController>;

}  // namespace engine
