#pragma once
// The one way the promotions open a link: through the menus' gate for links out of the game,
// then the system's http/https-only opener. `then` runs when the link is opened.
#include <functional>
#include <string>

namespace MoreGames {
void OpenOutsideLink(const std::string& url, std::function<void()> then = {});
}
