#include "engine/anim/Animator.h"

#include <cmath>

#include "engine/core/Camera.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/time/Time.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"

namespace engine {

namespace {

// Frame times are sums of floats: a clip of 0.5 s at 60 frames a second should end on its 30th
// frame, not on the 31st because the sum came to 0.49999. Every comparison with a key or event
// time is shifted by this much, the same way on both sides, so no event fires twice.
constexpr float kTimeSlack = 1e-4f;

float ClipTime(const AnimationClip& clip, float time) {
    if (clip.length <= 0) return 0;
    if (clip.loop) return std::fmod(time, clip.length);
    return std::min(time, clip.length);
}

}  // namespace

void Animator::SetTrigger(const std::string& name) { _triggers[name] = true; }
void Animator::ResetTrigger(const std::string& name) { _triggers.erase(name); }
void Animator::SetBool(const std::string& name, bool value) { _bools[name] = value; }

bool Animator::GetBool(const std::string& name) const {
    auto it = _bools.find(name);
    return it != _bools.end() && it->second;
}

bool Animator::IsTriggerSet(const std::string& name) const {
    auto it = _triggers.find(name);
    return it != _triggers.end() && it->second;
}

float Animator::normalizedTime() const {
    const AnimatorState* st = FindState(_state);
    // A state without a clip has nothing to wait for.
    if (!st || !st->clip || st->clip->length <= 0) return 1;
    return _time / st->clip->length;
}

const AnimatorState* Animator::FindState(const std::string& name) const {
    if (!controller) return nullptr;
    for (const AnimatorState& s : controller->states)
        if (s.name == name) return &s;
    return nullptr;
}

void Animator::Start() {
    if (_state.empty() && controller) Enter(controller->defaultState);
}

void Animator::Update() { Advance(Time::deltaTime()); }

void Animator::OnDisable() {
    // Switched off, the object rests at its own pose; switched on again, it goes on where it was.
    UndoApplied();
}

void Animator::Enter(const std::string& state) {
    _state = state;
    _time = 0;
    const AnimatorState* st = FindState(state);
    if (st && st->clip) {
        AnimationClipRef clip = st->clip;  // an event may replace the controller
        FireEvents(*clip, 0, 0, true);
    }
}

void Animator::FireEvents(const AnimationClip& clip, float from, float to, bool atEntry) {
    const float len = clip.length;
    auto fire = [&](const AnimationEvent& e) {
        if (e.callback) Lifecycle::Guard(*this, "AnimationEvent", [&] { e.callback(); });
    };
    if (atEntry) {
        for (const AnimationEvent& e : clip.events)
            if (e.time <= kTimeSlack) fire(e);
        return;
    }
    if (to <= from) return;
    if (!clip.loop || len <= 0) {
        for (const AnimationEvent& e : clip.events)
            if (e.time <= len + kTimeSlack && e.time > from + kTimeSlack && e.time <= to + kTimeSlack) fire(e);
        return;
    }
    // A looping clip passes its events once per cycle.
    const long first = static_cast<long>(std::floor((from + kTimeSlack) / len));
    long last = static_cast<long>(std::floor((to + kTimeSlack) / len));
    if (last - first > 1000) last = first + 1000;  // a huge step does not stall the frame
    for (long k = first; k <= last; ++k)
        for (const AnimationEvent& e : clip.events) {
            if (e.time < 0 || e.time > len) continue;
            const float at = static_cast<float>(k) * len + e.time;
            if (at > from + kTimeSlack && at <= to + kTimeSlack) fire(e);
        }
}

bool Animator::TransitionHolds(const AnimatorTransition& tr) const {
    bool usesTrigger = false;
    for (const AnimatorCondition& c : tr.conditions) {
        switch (c.mode) {
            case ConditionMode::Trigger:
                if (!IsTriggerSet(c.parameter)) return false;
                usesTrigger = true;
                break;
            case ConditionMode::IfTrue:
                if (!GetBool(c.parameter)) return false;
                break;
            case ConditionMode::IfFalse:
                if (GetBool(c.parameter)) return false;
                break;
        }
    }
    // From any state into the state already playing only on a trigger (it restarts it);
    // a bool that holds would otherwise restart it every frame.
    if (tr.from.empty() && tr.to == _state && !usesTrigger) return false;
    if (tr.hasExitTime) {
        const AnimatorState* st = FindState(_state);
        const float len = st && st->clip ? st->clip->length : 0;
        const float n = len > 0 ? (_time + kTimeSlack) / len : 1;
        if (n < tr.exitTime) return false;
    }
    return true;
}

const AnimatorTransition* Animator::PendingTransition() const {
    if (!controller) return nullptr;
    // Transitions from any state come first: they interrupt whatever plays.
    for (int pass = 0; pass < 2; ++pass)
        for (const AnimatorTransition& tr : controller->transitions) {
            if (tr.from.empty() != (pass == 0)) continue;
            if (!tr.from.empty() && tr.from != _state) continue;
            if (TransitionHolds(tr)) return &tr;
        }
    return nullptr;
}

bool Animator::TryTransition() {
    const AnimatorTransition* tr = PendingTransition();
    if (!tr) return false;
    for (const AnimatorCondition& c : tr->conditions)
        if (c.mode == ConditionMode::Trigger) _triggers.erase(c.parameter);
    std::string to = tr->to;  // Enter may run events that replace the controller
    Enter(to);
    return true;
}

bool Animator::NeedsFrames() const {
    if (!controller) return false;
    if (_state.empty() || PendingTransition()) return true;
    const AnimatorState* st = FindState(_state);
    if (!st || !st->clip) return false;  // resting at the object's own pose
    // A clip that has played to its end rests on its last frame.
    return st->clip->loop || _time < st->clip->length;
}

void Animator::Advance(float dt) {
    if (!controller || !gameObject()) return;
    AnimatorControllerRef keep = controller;  // the states stay alive while events run
    if (_state.empty()) Enter(keep->defaultState);
    if (cullingMode == AnimatorCullingMode::CullCompletely && !IsVisible()) return;

    if (const AnimatorState* st = FindState(_state)) {
        const float from = _time;
        _time += dt * speed * st->speed;
        if (AnimationClipRef clip = st->clip) FireEvents(*clip, from, _time, false);
    }
    // One transition a frame: a chain of states that all hold moves one step per frame.
    if (controller) TryTransition();
    UndoApplied();
    Apply();
}

void Animator::Apply() {
    _applied = false;
    _alphaApplied = false;
    const AnimatorState* st = FindState(_state);
    if (!st || !st->clip || st->clip->curves.empty()) return;
    Transform* t = transform();
    if (!t) return;
    const AnimationClip& clip = *st->clip;
    const float time = ClipTime(clip, _time);

    Vector2 offset;
    float rotation = 0;
    Vector2 scale{1, 1};
    float alpha = 1;
    bool hasAlpha = false;
    for (const AnimationCurve& curve : clip.curves) {
        if (curve.keys.empty()) continue;
        const float v = curve.Evaluate(time);
        switch (curve.property) {
            case AnimProperty::PositionX: offset.x += v; break;
            case AnimProperty::PositionY: offset.y += v; break;
            case AnimProperty::Rotation: rotation += v; break;
            case AnimProperty::ScaleX: scale.x *= v; break;
            case AnimProperty::ScaleY: scale.y *= v; break;
            case AnimProperty::Alpha:
                alpha *= v;
                hasAlpha = true;
                break;
        }
    }

    _poseBefore = t->localPosition;
    t->localPosition.x += offset.x;
    t->localPosition.y += offset.y;
    _poseAfter = t->localPosition;
    _rotationBefore = t->localRotation;
    t->localRotation += rotation;
    _rotationAfter = t->localRotation;
    _scaleBefore = {t->localScale.x, t->localScale.y};
    t->localScale.x *= scale.x;
    t->localScale.y *= scale.y;
    _scaleAfter = {t->localScale.x, t->localScale.y};
    _appliedOffset = offset;
    _appliedRotation = rotation;
    _appliedScale = scale;
    _applied = true;

    if (hasAlpha) {
        auto* group = static_cast<CanvasGroup*>(_group.Get());
        if (!group || group->gameObject() != gameObject()) {
            group = GetComponent<CanvasGroup>();
            if (!group) group = gameObject()->AddComponent<CanvasGroup>();
            _group = group;
        }
        _alphaBefore = group->alpha;
        group->alpha *= alpha;
        _alphaAfter = group->alpha;
        _appliedAlpha = alpha;
        _alphaApplied = true;
    }
}

namespace {
// Takes an applied offset back: exactly, if the value is still what was applied; otherwise the
// value was changed by game code and keeps that change.
float UndoAdd(float now, float after, float before, float added) { return now == after ? before : now - added; }
float UndoMul(float now, float after, float before, float factor) {
    if (now == after) return before;
    return factor != 0 ? now / factor : now;
}
}  // namespace

void Animator::UndoApplied() {
    if (_applied) {
        _applied = false;
        if (Transform* t = transform()) {
            t->localPosition.x = UndoAdd(t->localPosition.x, _poseAfter.x, _poseBefore.x, _appliedOffset.x);
            t->localPosition.y = UndoAdd(t->localPosition.y, _poseAfter.y, _poseBefore.y, _appliedOffset.y);
            t->localRotation = UndoAdd(t->localRotation, _rotationAfter, _rotationBefore, _appliedRotation);
            t->localScale.x = UndoMul(t->localScale.x, _scaleAfter.x, _scaleBefore.x, _appliedScale.x);
            t->localScale.y = UndoMul(t->localScale.y, _scaleAfter.y, _scaleBefore.y, _appliedScale.y);
        }
        _appliedOffset = {};
        _appliedRotation = 0;
        _appliedScale = {1, 1};
    }
    if (_alphaApplied) {
        _alphaApplied = false;
        if (auto* group = static_cast<CanvasGroup*>(_group.Get()))
            group->alpha = UndoMul(group->alpha, _alphaAfter, _alphaBefore, _appliedAlpha);
        _appliedAlpha = 1;
    }
}

float Animator::BaseAlphaOfOwnGroup() const {
    auto* group = static_cast<CanvasGroup*>(_group.Get());
    if (!group) return 1;
    if (!_alphaApplied) return group->alpha;
    return UndoMul(group->alpha, _alphaAfter, _alphaBefore, _appliedAlpha);
}

bool Animator::IsVisible() const {
    GameObject* o = gameObject();
    if (!o || !o->activeInHierarchy()) return false;
    // Outside the screen it is not seen: the canvas of the moment and the bands beside it.
    if (!transform()->worldRect().Overlaps(Camera::main().visibleWorldRect())) return false;
    // The alpha it is seen with, leaving out what this animator itself wrote (else a clip that
    // fades the object out would never run again).
    float alpha = 1;
    if (auto* g = o->GetComponent<Graphic>()) alpha *= g->color.a;
    const Component* own = _group.Get();
    for (const GameObject* p = o; p; p = p->parent())
        for (auto& c : p->components())
            if (auto* group = dynamic_cast<const CanvasGroup*>(c.get()))
                alpha *= group == own ? BaseAlphaOfOwnGroup() : group->alpha;
    return alpha > 0;
}

}  // namespace engine
