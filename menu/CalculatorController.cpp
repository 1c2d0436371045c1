#include "menu/CalculatorController.h"

#include <charconv>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/device/Log.h"
#include "sound/MusicSoundController.h"

void CalculatorController::Start() { current = this; }

void CalculatorController::SetupAndShowCalculator(std::function<void()> inCallBack) {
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
    if (ResultPanelText && ResultPanelText->text.size() <= 1) ResultPanelText->text += std::to_string(buttonNumber);
    MusicSoundController::current->PlayPickSound();
}

void CalculatorController::ConfirmAnswer() {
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
    } else {
        GenerateTask();
    }
    MusicSoundController::current->PlayPickSound();
}
