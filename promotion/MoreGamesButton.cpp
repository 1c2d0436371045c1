#include "promotion/MoreGamesButton.h"

#include "engine/core/GameObject.h"
#include "promotion/MoreGamesController.h"
#include "promotion/OutsideLink.h"
#include "sdk/Analytics.h"

namespace MoreGames {

void MoreGamesButton::Start() {
    _url = DefaultUrl();
    engine::Handle<MoreGamesButton> self = this;
    if (_button) _button->onClick.AddListener([self] {
        if (self) self->onClick();
    });
    if (MoreGamesController::IsLoaded())
        Apply(MoreGamesController::Sprite(), MoreGamesController::URL());
    else
        StartRoutine(Waiting());
}

engine::Routine MoreGamesButton::Waiting() {
    // Tested once per frame that runs; the client asks for a frame when it raises IsLoaded, so a
    // menu at rest costs nothing while the server keeps it waiting.
    co_await engine::WaitUntil([] { return MoreGamesController::IsLoaded(); }, false);
    Apply(MoreGamesController::Sprite(), MoreGamesController::URL());
}

void MoreGamesButton::Apply(std::shared_ptr<engine::Sprite> sprite, const std::string& url) {
    if (_enambleOnLoad) _enambleOnLoad->SetActive(true);
    gameObject()->SetActive(true);
    if (_ico) _ico->overrideSprite = std::move(sprite);
    _url = url;
}

void MoreGamesButton::onClick() {
    // Every press is counted; leaving the game waits for the gate.
    OpenOutsideLink(_url);
    sdk::Analytics::CustomEvent("clickMoreGame");
}

}  // namespace MoreGames
