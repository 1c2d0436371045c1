#pragma once
// MenuScrollController is the pack carousel: when the menu starts it builds one button per
// pack of the pack list (in pack-number order) inside the scroll view's content, then steps the
// view cell by cell and hides the arrow at the end the view stands at.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Prefab.h"
#include "engine/ui/ScrollRect.h"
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

    void Scroll(int offset);
    void ScrollByCell(int direction);
    void CheckScrollEnds();

    const std::vector<MenuButtonParams>& gameButtonsParams() const { return _gameButtonsParams; }
    int stepsNumb() const { return _stepsNumb; }
    float normalizePosition() const { return _normalizePosition; }

protected:
    void Start() override;

private:
    void BuildButtons();
    std::vector<MenuButtonParams> _gameButtonsParams;
    int _stepsNumb = 0;
    float _normalizePosition = 0;
};
