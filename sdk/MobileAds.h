#pragma once
// The desktop stand-in for a mobile ads SDK: initialisation with a completion, interstitials and
// banner views per ad unit id, with the SDK's usual calls and events. It really loads: each load
// fills or fails after the latency of its kind in the --ad-network settings (AdNetwork.h), and a
// shown creative is drawn in the window, marked as a test ad: a full-screen card whose close
// button comes after a few real seconds, or a banner of the standard fixed size at the top of
// the screen. Events are delivered on the main thread, in a later frame than the call that
// caused them. Every request is child-directed; nothing identifies the device or the player.
#include <memory>
#include <string>

#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"

namespace sdk {

// A request with no options. The stand-in flags every request as child-directed.
struct AdRequest {
    bool tagForChildDirectedTreatment = true;
};

// A banner size in density-independent pixels.
struct AdSize {
    int width = 0;
    int height = 0;
    // The standard fixed banner.
    static AdSize Banner() { return {320, 50}; }
    bool operator==(const AdSize&) const = default;
};

enum class AdPosition { Top, Bottom };

struct AdErrorEventArgs {
    std::string Message;
};

struct InitializationStatus {};

class MobileAds {
public:
    // Starts the SDK; the completion runs in a later frame on the main thread.
    static void Initialize(std::function<void(InitializationStatus)> completion);
    static bool initialised();
};

// One interstitial for an ad unit id: load, is-loaded, show, and the four events. A shown
// interstitial delivers its close even after its owner has let it go.
class InterstitialAd : public std::enable_shared_from_this<InterstitialAd> {
public:
    explicit InterstitialAd(std::string adUnitId);
    static std::shared_ptr<InterstitialAd> Create(std::string adUnitId) {
        return std::make_shared<InterstitialAd>(std::move(adUnitId));
    }

    engine::Event<> OnAdLoaded;
    engine::Event<const AdErrorEventArgs&> OnAdFailedToLoad;
    engine::Event<> OnAdOpening;
    engine::Event<> OnAdClosed;

    void LoadAd(const AdRequest& request);
    bool IsLoaded() const { return _loaded; }
    // Shows the loaded creative; a show without one does nothing.
    void Show();
    const std::string& adUnitId() const { return _unit; }

private:
    void Close();
    std::string _unit;
    bool _loading = false;
    bool _loaded = false;
    int _generation = 0;  // a newer load makes the result of an older one void
    engine::Handle<engine::GameObject> _card;
};

// One banner view for an ad unit id, of a fixed size at a fixed position. A view is visible from
// its creation until hidden; it draws its creative only once loaded.
class BannerView : public std::enable_shared_from_this<BannerView> {
public:
    // Its drawn creative lives in the kept overlay and goes with it: a view may outlive the
    // engine's objects (a class-wide cache at exit), so it never reaches for them when it goes.
    BannerView(std::string adUnitId, AdSize size, AdPosition position);
    static std::shared_ptr<BannerView> Create(std::string adUnitId, AdSize size, AdPosition position) {
        return std::make_shared<BannerView>(std::move(adUnitId), size, position);
    }

    engine::Event<> OnAdLoaded;
    engine::Event<const AdErrorEventArgs&> OnAdFailedToLoad;

    void LoadAd(const AdRequest& request);
    void Show();
    void Hide();
    bool visible() const { return _visible; }
    bool loaded() const { return _loaded; }
    // Drawn now: loaded and not hidden.
    bool drawn() const;
    const std::string& adUnitId() const { return _unit; }
    AdSize size() const { return _size; }

private:
    void Refresh();
    std::string _unit;
    AdSize _size;
    AdPosition _position;
    bool _visible = true;
    bool _loaded = false;
    int _generation = 0;
    engine::Handle<engine::GameObject> _view;
};

}  // namespace sdk
