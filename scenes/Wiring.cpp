#include "scenes/Wiring.h"

#include <memory>

#include "ads/AdsController.h"
#include "app/GlobalController.h"
#include "engine/core/Prefab.h"
#include "engine/core/SceneManager.h"
#include "menu/CalculatorController.h"
#include "promotion/MoreGamesController.h"
#include "scenes/Templates.h"

namespace scenes {

void ConnectFolders(const Wiring& wiring) {
    // menu -> scenes: a parental gate built on demand.
    CalculatorController::gateFactory = MakeParentalGate;

    // ads -> promotion: the maker's own banner, strip and full-screen promotion.
    engine::RegisterPrefab(InterstitialBannerPrefab());
    Ads::AdsController::SetOwnPromotion(OwnPromotionHooks());

    // app -> ads: the first interstitial slot goes to the full-screen promotion.
    GlobalController::takeInterstitialSlot = {};
    if (wiring.promoInterstitial) {
        auto pending = std::make_shared<bool>(true);
        GlobalController::takeInterstitialSlot = [pending] {
            if (!*pending) return false;
            *pending = false;
            Ads::AdsController::showOurInterstitial();
            return true;
        };
    }

    // engine -> promotion: the promotion client's kept object goes into the first scene loaded.
    if (wiring.promotionClient) engine::SceneManager::RunAfterNextSceneLoad(MoreGames::MoreGamesController::Init);
}

}  // namespace scenes
