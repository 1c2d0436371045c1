#pragma once
// CalculatorController is the parental gate: a panel that asks the sum of two one-digit numbers
// and runs its stored action only on the right answer. Keys take at most two digits; a wrong
// answer brings a new task and keeps the gate open.
#include <functional>

#include "engine/core/Component.h"
#include "engine/ui/Text.h"

class CalculatorController : public engine::Component {
public:
    static inline engine::Handle<CalculatorController> current;

    engine::Handle<engine::Text> TaskText;
    engine::Handle<engine::Text> ResultPanelText;
    engine::Handle<engine::GameObject> СalculatorPanel;

    void SetupAndShowCalculator(std::function<void()> inCallBack);
    void GenerateTask();
    void NumberEnter(int buttonNumber);
    void ConfirmAnswer();

    int rightAnswer() const { return _rightAnswer; }

protected:
    void Start() override;

private:
    std::function<void()> _callBack;
    int _rightAnswer = 0;
};
