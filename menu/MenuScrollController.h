#pragma once
// MenuScrollController is the pack carousel: when the menu starts it builds one button per
// pack of the pack list (in pack-number order) inside the scroll view's content, then steps the
// view cell by cell and hides the arrow at the end the view stands at. A step glides the view
// to its cell in glideTime seconds (the cell's exact position is reached at the end), and a
// drag that lets go between cells settles on the cell nearest to where it would come to rest.
// A pack with no picture that loads is not offered (one error line names it); when no pack of
// the list can be played, noPacksText says so in place of the cards.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Prefab.h"
#include "engine/time/Routine.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "menu/MenuButtonParams.h"

class MenuScrollController : public engine::Component {
public:
    engine::Handle<engine::Transform> contentTransform;
    engine::Handle<engine::GameObject> RightArrowButton;
    engine::Handle<engine::GameObject> LeftArrowButton;
    engine::PrefabRef menuButtonPrefab;
    std::string gamesButtonsParamsPath;
    std::string menuButtonsImagesPath;
    engine::Handle<engine::ScrollRect> menuScrollRect;
    // Shown, with the text of "NoPacksText", when the menu has no pack to offer.
    engine::Handle<engine::Text> noPacksText;
    // Seconds of a step's glide (real time, as the view's own drag and inertia).
    float glideTime = 0.25f;

    void Scroll(int offset);
    void ScrollByCell(int direction);
    void CheckScrollEnds();

    const std::vector<MenuButtonParams>& gameButtonsParams() const { return _gameButtonsParams; }
    int stepsNumb() const { return _stepsNumb; }
    float normalizePosition() const { return _normalizePosition; }
    bool gliding() const { return _gliding; }
    // The position a running glide ends at, or the present one.
    float targetPosition() const;

protected:
    void Start() override;

private:
    void BuildButtons();
    void ShowNoPacks();
    void GlideTo(float position);
    void StopGlide();
    void SettleOnNearestCell();
    engine::Routine Glide(float from, float to);
    engine::RoutineHandle _glide;
    bool _gliding = false;
    float _glideTarget = 0;
    std::vector<MenuButtonParams> _gameButtonsParams;
    int _stepsNumb = 0;
    float _normalizePosition = 0;
};
