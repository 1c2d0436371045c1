#pragma once
// MoreGamesButton is the menu's button for the maker's other games. Until the promotion client
// has applied a server answer it opens its default link; from then on it shows the more-games
// picture (from the server or the cache) and opens that picture's link. Each press is reported
// to analytics as "clickMoreGame".
#include <string>

#include "engine/core/Component.h"
#include "engine/time/Routine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"

namespace MoreGames {

class MoreGamesButton : public engine::Component {
public:
    engine::Handle<engine::GameObject> _enambleOnLoad;
    std::string defaltAndroid;
    std::string defaultIOS;  // not read on this platform
    engine::Handle<engine::Image> _ico;
    engine::Handle<engine::Button> _button;

    const std::string& DefaultUrl() const { return defaltAndroid; }
    const std::string& url() const { return _url; }

    void Apply(std::shared_ptr<engine::Sprite> sprite, const std::string& url);
    void onClick();

protected:
    void Start() override;

private:
    engine::Routine Waiting();
    std::string _url;
};

}  // namespace MoreGames
