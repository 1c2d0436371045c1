/*
 * Puts an arithmetic question between a caller and its stored action. OpenOutsideLink finds or
 * builds the gate and hands the action to SetupAndShowCalculator, which stores it, makes a task
 * and shows the panel. The keys edit the text of ResultPanelText, and ConfirmAnswer compares that
 * text with _rightAnswer. While _shaking is set, digits, deletes and confirms are ignored, until
 * ShakeThenNewTask or StopShake clears it.
 */
#include "menu/CalculatorController.h"

#include <charconv>
#include <cmath>
#include <numbers>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/device/Log.h"
#include "engine/time/Time.h"
#include "sound/MusicSoundController.h"

#ifndef SM_GATE_ALL_LINKS
#define SM_GATE_ALL_LINKS 1
#endif

bool CalculatorController::gateAllLinks = SM_GATE_ALL_LINKS != 0;

bool CalculatorController::OpenOutsideLink(std::function<void()> open) {
    if (!open) return true;
    if (!gateAllLinks) {
        open();
        return true;
    }
    // The factory's return value is not used: `current` is read again below, so the factory must
    // have set it before returning, or the link stays closed.
    if (!current && gateFactory) gateFactory();
    CalculatorController* gate = current.Get();
    if (!gate) {
        engine::Log::Error("OpenOutsideLink: no parental gate in this scene; the link stays closed");
        return false;
    }
    gate->SetupAndShowCalculator(std::move(open));
    return true;
}

void CalculatorController::Start() { current = this; }

void CalculatorController::OnDisable() { StopShake(); }

void CalculatorController::SetupAndShowCalculator(std::function<void()> inCallBack) {
    // Comes first, since a shake left running would end by replacing the task made here.
    StopShake();
    _callBack = std::move(inCallBack);
    GenerateTask();
    if (СalculatorPanel) СalculatorPanel->SetActive(true);
}

void CalculatorController::GenerateTask() {
    int a = engine::Random::Range(1, 10);
    int b = engine::Random::Range(1, 10);
    _rightAnswer = a + b;
    if (TaskText) TaskText->text = std::to_string(a) + " + " + std::to_string(b) + " =";
    if (ResultPanelText) ResultPanelText->text.clear();
}

void CalculatorController::NumberEnter(int buttonNumber) {
    // The length is tested before adding: "1" still takes an 8 and becomes "18", and a third digit
    // is dropped.
    if (!_shaking && ResultPanelText && ResultPanelText->text.size() <= 1) ResultPanelText->text += std::to_string(buttonNumber);
    MusicSoundController::current->PlayPickSound();
}

void CalculatorController::DeleteNumber() {
    if (!_shaking && ResultPanelText && !ResultPanelText->text.empty()) ResultPanelText->text.pop_back();
    MusicSoundController::current->PlayPickSound();
}

void CalculatorController::ConfirmAnswer() {
    if (_shaking) return;  // the wrong answer is still on show; the new task follows by itself
    const std::string entered = ResultPanelText ? ResultPanelText->text : std::string();
    int answer = 0;
    auto [end, error] = std::from_chars(entered.data(), entered.data() + entered.size(), answer);
    // An answer that is not a number (nothing entered yet) is refused: nothing changes.
    if (entered.empty() || error != std::errc() || end != entered.data() + entered.size()) {
        engine::Log::Error("ConfirmAnswer: the answer \"" + entered + "\" is not a number");
        return;
    }
    if (answer == _rightAnswer) {
        if (_callBack) _callBack();
        if (СalculatorPanel) СalculatorPanel->SetActive(false);
    } else if (answerBox && wrongShakeTime > 0 && isActiveAndEnabled()) {
        _shaking = true;
        // Taken while the box is at rest, because each swing is an offset from this x.
        _answerBoxX = answerBox->localPosition.x;
        _shake = StartRoutine(ShakeThenNewTask());
    } else {
        GenerateTask();
    }
    MusicSoundController::current->PlayPickSound();
}

engine::Routine CalculatorController::ShakeThenNewTask() {
    // A few quick swings that die away, on real time: the game may be paused under the gate.
    float elapsed = 0;
    while (elapsed < wrongShakeTime) {
        co_await engine::NextFrame();
        elapsed += engine::Time::unscaledDeltaTime();
        // Capped at 1 so that a long last frame ends the swing at zero.
        const float t = std::min(1.0f, elapsed / wrongShakeTime);
        // Five full waves under a shrinking height: at t = 0.05 the sine is 1 and the swing is 28
        // * 0.95 = 26.6.
        const float swing = 28.0f * (1 - t) * std::sin(t * 5 * 2 * std::numbers::pi_v<float>);
        if (answerBox) answerBox->localPosition.x = _answerBoxX + swing;
    }
    _shaking = false;
    if (answerBox) answerBox->localPosition.x = _answerBoxX;
    GenerateTask();
}

void CalculatorController::StopShake() {
    // Without a shake _answerBoxX may still be its initial 0, and restoring it would move the box.
    if (!_shaking) return;
    _shaking = false;
    if (_shake) StopRoutine(_shake);
    if (answerBox) answerBox->localPosition.x = _answerBoxX;
}
