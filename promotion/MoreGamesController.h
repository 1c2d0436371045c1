#pragma once
// MoreGamesController holds the game's view of the maker's current promotions: the top banner,
// the full-screen promotion and the more-games picture, each with its link. The state is
// class-wide and written only here. At each launch it restores what the last run cached, asks
// the promotion server once, applies the answer, caches each picture that came with its link,
// hands the ad scheduler the interstitial interval the server sends, and raises IsLoaded. One
// component, on an object kept for the whole run, runs the two routines.
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/io/Sprite.h"
#include "engine/io/Texture.h"
#include "engine/time/Routine.h"
#include "promotion/PromoAnswer.h"

namespace MoreGames {

using BannerListener = std::function<void(const std::shared_ptr<engine::Texture>&)>;

// A multicast event carrying the new top banner; listeners are removed by the id Add gave.
class BannerEvent {
public:
    int Add(BannerListener listener);
    void Remove(int id);
    size_t count() const { return _listeners.size(); }
    void Invoke(const std::shared_ptr<engine::Texture>& texture) const;
    void Clear() { _listeners.clear(); }

private:
    std::map<int, BannerListener> _listeners;
    int _next = 1;
};

class MoreGamesController : public engine::Component {
public:
    // Notified each time ourBanner is assigned (a name for part of the state record).
    static BannerEvent& OnLoadBanner;

    static const std::shared_ptr<engine::Texture>& ourBanner() { return _state.ourBanner; }
    static const std::string& ourBanerUrl() { return _state.ourBanerUrl; }
    static const std::shared_ptr<engine::Sprite>& Sprite() { return _state.sprite; }
    static const std::string& URL() { return _state.url; }
    static const std::shared_ptr<engine::Sprite>& ourInterstitial() { return _state.ourInterstitial; }
    static const std::string& ourinterstitialUrl() { return _state.ourinterstitialUrl; }
    static bool IsLoaded() { return _state.isLoaded; }

    // Once per process, after the first scene has loaded: the kept object and its component.
    static void Init();

    // The promotion server, "host" or "host:port" (a build setting unless the run names one).
    static void SetHost(std::string host);
    static const std::string& host();
    // The request of this launch: https, the host, the path and the query with the saved links.
    static std::string RequestUrl();
    // A name under a top-level domain reserved for examples and tests (.example, .invalid,
    // .test), which never resolves: the build names no promotion server.
    static bool IsPlaceholderHost(const std::string& host);
    // "ru" for Belarusian, Russian and Ukrainian, "eng" for every other language.
    static std::string LanguageCode();

    engine::Routine WaitMOreGamefromMemory(std::function<void()> completion);
    engine::Routine Load();
    // Applies a server answer's body the way Load does once it has it: decoded on a worker,
    // applied here step by step. Throws (ending the routine) at the step that fails.
    static engine::Routine ApplyBody(std::string body);

    static void ResetForTests();

protected:
    void Start() override;

private:
    struct Routines;
    static std::shared_ptr<engine::Sprite> MakeSprite(const std::shared_ptr<engine::Texture>& texture);
    static void SetOurBanner(std::shared_ptr<engine::Texture> texture);
    static bool Reachable();

    // The promotion server named by the build (SM_PROMO_HOST).
    static std::string BuildHost();
    // Everything the promotion client holds, in one record: ResetForTests replaces it.
    struct State {
        BannerEvent onLoadBanner;
        std::string host = BuildHost();
        std::shared_ptr<engine::Texture> ourBanner;
        std::string ourBanerUrl;
        std::shared_ptr<engine::Sprite> sprite;
        std::string url;
        std::shared_ptr<engine::Sprite> ourInterstitial;
        std::string ourinterstitialUrl;
        bool isLoaded = false;
    };
    static State _state;
};

}  // namespace MoreGames
