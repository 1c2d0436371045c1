#pragma once
// Animator plays the states of its controller on its own object. The clips' values are offsets
// from the object's own pose (position and rotation added, scale multiplied, alpha multiplied
// through a CanvasGroup), applied each frame after undoing the previous frame's offset, so game
// code may move the object while it animates. Triggers stay set until a transition uses them.
// With culling mode CullCompletely nothing advances while the object is not visible (inactive,
// transparent or outside the canvas).
#include <map>
#include <string>

#include "engine/anim/AnimationClip.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

enum class AnimatorCullingMode { AlwaysAnimate, CullCompletely };

class Animator : public Component {
public:
    AnimatorControllerRef controller;
    AnimatorCullingMode cullingMode = AnimatorCullingMode::AlwaysAnimate;
    float speed = 1;

    void SetTrigger(const std::string& name);
    void ResetTrigger(const std::string& name);
    void SetBool(const std::string& name, bool value);
    bool GetBool(const std::string& name) const;
    bool IsTriggerSet(const std::string& name) const;

    const std::string& currentStateName() const { return _state; }
    // Time in the current state divided by its clip's length.
    float normalizedTime() const;
    // Advances by dt seconds now (the engine calls it once per frame with the frame time).
    void Advance(float dt);
    // Playing, or about to change state: a still screen with only resting animators may sleep.
    bool NeedsFrames() const override;

protected:
    void Start() override;
    void Update() override;
    void OnDisable() override;

private:
    const AnimatorState* FindState(const std::string& name) const;
    void Enter(const std::string& state);
    void Apply();
    void UndoApplied();
    bool IsVisible() const;

    std::map<std::string, bool> _bools;
    std::map<std::string, bool> _triggers;
    std::string _state;
    float _time = 0;
    void FireEvents(const AnimationClip& clip, float from, float to, bool atEntry);
    bool TryTransition();
    bool TransitionHolds(const AnimatorTransition& transition) const;
    const AnimatorTransition* PendingTransition() const;
    float BaseAlphaOfOwnGroup() const;

    // What was applied last frame, so it can be taken back.
    Vector2 _appliedOffset;
    float _appliedRotation = 0;
    Vector2 _appliedScale{1, 1};
    float _appliedAlpha = 1;
    bool _applied = false;
    // The pose just before and just after the last application: a value nobody has touched since
    // is put back exactly; one that game code changed keeps the change and loses the offset.
    Vector3 _poseBefore, _poseAfter;
    float _rotationBefore = 0, _rotationAfter = 0;
    Vector2 _scaleBefore{1, 1}, _scaleAfter{1, 1};
    float _alphaBefore = 1, _alphaAfter = 1;
    bool _alphaApplied = false;
    Handle<Component> _group;  // the CanvasGroup the alpha keys write to
};

}  // namespace engine
