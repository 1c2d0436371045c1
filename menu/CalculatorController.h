#pragma once
// CalculatorController is the parental gate: a panel that asks the sum of two one-digit numbers
// and runs its stored action only on the right answer. Keys take at most two digits and the
// delete key takes back the last one; a wrong answer shakes the answer box and then brings a new
// task, keeping the gate open. The gate lives with its scene; `current` is the live one.
//
// Every link out of the game goes through OpenOutsideLink, so a small child cannot leave the
// game for a browser or a store on a tap.
#include <functional>

#include "engine/core/Component.h"
#include "engine/time/Routine.h"
#include "engine/ui/Text.h"

class CalculatorController : public engine::Component {
public:
    static inline engine::Handle<CalculatorController> current;

    // Whether OpenOutsideLink asks the gate first. Its value at start is the build setting
    // SM_GATE_ALL_LINKS (on unless the build turns it off); tests may change it.
    static bool gateAllLinks;

    // Builds a gate in the active scene when a link is opened in a scene that has none (the
    // scene builders register it); null: no gate can be made, and gated links do not open.
    static inline std::function<CalculatorController*()> gateFactory;

    // The one way to open a link out of the game (the store page, the promotions' links, the
    // more-games button, the dynamic banner). `open` is what leaving takes: it opens the link and
    // sends whatever event goes with it. With gateAllLinks, the gate is opened and `open` runs
    // only on a right answer; without it,
    // `open` runs at once. Returns false only when the gate was asked for and none could be had,
    // in which case nothing opens and an error is logged.
    static bool OpenOutsideLink(std::function<void()> open);

    engine::Handle<engine::Text> TaskText;
    engine::Handle<engine::Text> ResultPanelText;
    engine::Handle<engine::GameObject> СalculatorPanel;
    // The box the answer stands in; it shakes on a wrong answer (optional).
    engine::Handle<engine::Transform> answerBox;
    // Length of that shake, in real seconds (the gate may be open while the game is paused).
    float wrongShakeTime = 0.4f;

    void SetupAndShowCalculator(std::function<void()> inCallBack);
    void GenerateTask();
    void NumberEnter(int buttonNumber);
    // Takes back the last digit entered (nothing to take back: only the click).
    void DeleteNumber();
    void ConfirmAnswer();

    int rightAnswer() const { return _rightAnswer; }
    // A wrong answer is being shown (shaking) before the new task.
    bool showingWrongAnswer() const { return _shaking; }

    // Open, the gate is in front of everything, a full-screen promotion or ad included, and
    // takes every press (its veil covers the screen); closed, it draws nothing.
    bool DrawsOverAll() const override { return true; }

protected:
    void Start() override;
    void OnDisable() override;

private:
    engine::Routine ShakeThenNewTask();
    void StopShake();
    std::function<void()> _callBack;
    int _rightAnswer = 0;
    bool _shaking = false;
    float _answerBoxX = 0;
    engine::RoutineHandle _shake;
};
