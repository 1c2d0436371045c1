/*
 * Hands the menus' gate a callback owning its own link and follow-up, so neither depends on the
 * caller's variables.
 */
#include "promotion/OutsideLink.h"

#include "engine/device/Device.h"
#include "menu/CalculatorController.h"

namespace MoreGames {

void OpenOutsideLink(const std::string& url, std::function<void()> then) {
    CalculatorController::OpenOutsideLink([url, then = std::move(then)] {
        engine::Device::OpenURL(url);
        if (then) then();
    });
}

}  // namespace MoreGames
