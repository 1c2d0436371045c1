#pragma once
// GameController runs one level in the game scene: it labels the next button, deals a random
// background and a random choice of the pack's pictures (those not shown in the pack's earlier
// levels first, until every one has been shown) to the items and to randomly chosen stencils
// scattered inside their areas, counts the placements, answers a wrong drop with a shake, and
// when every item is placed praises the child and hands over to the balloons; after them it
// shows the next button and, after restartDelay seconds of game time, loads the game scene
// again (a new deal). Nothing of a level is stored but which pictures the pack has shown (kept
// by the application controller); the live controller is `current`.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/io/Sprite.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

class ItemController;

class GameController : public engine::Component {
public:
    static inline engine::Handle<GameController> current;

    std::vector<engine::Handle<engine::GameObject>> itemsObjects;
    std::vector<engine::Handle<engine::GameObject>> stencilObjects;
    std::vector<engine::Handle<engine::GameObject>> stencilAreasObjects;
    engine::Handle<engine::Image> backgroundImage;
    engine::Handle<engine::GameObject> nextButton;
    engine::Handle<engine::Text> nextButtonText;
    float restartDelay = 6;
    float offset = 10;
    float itemsWidth = 313;
    float itemsHeight = 246.4f;
    bool blockBtns = false;
    engine::RoutineHandle waitNewLvl;

    void CheckGameEnd();
    void EndGame();
    void Restart();
    void GoHome();
    void CheckWrongStencilEnter(engine::Vector3 checkingObjectPosition, float insertDistance);
    bool IsGameEnded() const { return _isGameEnded; }
    ItemController* FindNotUsedItem() const;

    void SetBackground();
    void InitItems();
    void RandomStencilMove(engine::GameObject* currentStencilObject, engine::GameObject* stencilAreasObject);
    engine::Routine RestartWithDelay();

    int insertedItemsCount() const { return _insertedItemsCount; }

protected:
    void Start() override;

private:
    void Leave(int sceneIndex);
    int _insertedItemsCount = 0;
    int _dealtItemsCount = 0;  // the items that got a picture and a stencil
    bool _isGameEnded = false;
};
