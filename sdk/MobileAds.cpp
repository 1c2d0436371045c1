/*
 * Turns load, show and hide calls into results that arrive later: LoadAd takes a new generation
 * number and posts a callback, which drops out if the number has moved on, then asks LoadOutcome
 * and sets the ad's flags before raising an event. An interstitial must be loaded before Show can
 * put up its card, and each show uses up that load. A banner takes its calls in any order, since
 * they only change flags and Refresh brings the drawn object in line with them.
 */
#include "sdk/MobileAds.h"

#include <cmath>

#include "engine/core/Camera.h"
#include "engine/core/Screen.h"
#include "engine/core/Transform.h"
#include "engine/device/Device.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "sdk/AdNetwork.h"
#include "sdk/AdNetworkInternal.h"

namespace sdk {

namespace {
// The front end's state, in one record, which a reset replaces; the generation goes on counting
// across resets, so a completion posted before one is void after it.
struct State {
    bool initialised = false;
    int generation = 0;
};
State g_state;

// The result of a load of one kind: none when it fills, else the failure message.
std::optional<std::string> LoadOutcome(const AdKindSettings& kind, const std::string& unit) {
    // The first matching cause wins, so an offline load with an empty unit id reports the network
    // error, not the invalid request.
    if (!engine::Device::internetReachable()) return std::string("Network error");
    if (unit.empty()) return std::string("Invalid request: no ad unit id");
    if (!AdNetwork::configured() || !kind.fill) return kind.error;
    return std::nullopt;
}
}  // namespace

namespace internal {
// The old generation is read before the record is replaced, so the count goes up by one while the
// initialised flag falls back to false.
void ResetMobileAds() { g_state = State{false, g_state.generation + 1}; }
}  // namespace internal

void MobileAds::Initialize(std::function<void(InitializationStatus)> completion) {
    // The generation is captured by value at the call. If a reset comes before the callback runs,
    // the two numbers differ and neither the flag nor the completion is touched.
    AdNetwork::Post(0, [completion = std::move(completion), generation = g_state.generation] {
        if (generation != g_state.generation) return;
        g_state.initialised = true;
        AdNetwork::Record("ads", "", "", "initialised");
        if (completion) completion(InitializationStatus{});
    });
}

bool MobileAds::initialised() { return g_state.initialised; }

// --- interstitial ---

InterstitialAd::InterstitialAd(std::string adUnitId) : _unit(std::move(adUnitId)) {}

void InterstitialAd::LoadAd(const AdRequest& request) {
    (void)request;  // child-directed, whatever the caller built
    AdNetwork::Record("ads", "interstitial", _unit, "load");
    _loading = true;
    // A reload gives up a creative that was ready, so Show does nothing until the new result is
    // in.
    _loaded = false;
    const int generation = ++_generation;
    const AdKindSettings& kind = AdNetwork::settings().interstitial;
    // The shared pointer keeps the ad alive until its result is delivered, even if the caller
    // drops it meanwhile. Two loads in a row take generations 1 and 2; the callback of 1 finds 2
    // and returns, so only the second raises an event.
    AdNetwork::Post(kind.latency, [self = shared_from_this(), generation] {
        if (generation != self->_generation) return;
        self->_loading = false;
        // The settings are read again here, so a change made during the latency decides the
        // outcome.
        if (auto failure = LoadOutcome(AdNetwork::settings().interstitial, self->_unit)) {
            AdNetwork::Record("ads", "interstitial", self->_unit, "failed");
            self->OnAdFailedToLoad.Invoke(AdErrorEventArgs{*failure});
            return;
        }
        // The flag is set before the event, so a listener may call Show straight from OnAdLoaded.
        self->_loaded = true;
        AdNetwork::Record("ads", "interstitial", self->_unit, "loaded");
        self->OnAdLoaded.Invoke();
    });
}

void InterstitialAd::Show() {
    if (!_loaded || _card) return;
    _loaded = false;  // a creative is shown once
    AdNetwork::Record("ads", "interstitial", _unit, "show");
    FullScreenSpec spec;
    spec.title = "Test ad";
    spec.subtitle = "Interstitial " + _unit;
    // The card's close callback owns a reference to the ad, which lets the close be recorded and
    // delivered after the owner has let go.
    spec.onClose = [self = shared_from_this()] { self->Close(); };
    _card = internal::ShowFullScreen(std::move(spec));
    // Posted rather than invoked, so listeners hear of the opening after Show has returned to its
    // caller.
    AdNetwork::Post(0, [self = shared_from_this()] { self->OnAdOpening.Invoke(); });
}

void InterstitialAd::Close() {
    // The card doubles as the "is showing" flag: a second close finds it empty and neither records
    // nor raises anything.
    if (!_card) return;
    engine::GameObject::Destroy(_card.Get());
    _card.Reset();
    AdNetwork::Record("ads", "interstitial", _unit, "closed");
    AdNetwork::Post(0, [self = shared_from_this()] { self->OnAdClosed.Invoke(); });
}

// --- banner view ---

BannerView::BannerView(std::string adUnitId, AdSize size, AdPosition position)
    : _unit(std::move(adUnitId)), _size(size), _position(position) {}

void BannerView::LoadAd(const AdRequest& request) {
    (void)request;
    AdNetwork::Record("ads", "banner", _unit, "load");
    const int generation = ++_generation;
    // Unlike an interstitial, a pending load does not keep the banner alive; if the last owner
    // lets go first, the result is dropped silently. The flag of an earlier load stays set
    // meanwhile, so a banner already drawn remains on screen until the new result.
    std::weak_ptr<BannerView> weak = weak_from_this();
    AdNetwork::Post(AdNetwork::settings().banner.latency, [weak, generation] {
        auto self = weak.lock();
        if (!self || generation != self->_generation) return;
        if (auto failure = LoadOutcome(AdNetwork::settings().banner, self->_unit)) {
            // A failed reload also takes down the creative of an earlier load.
            self->_loaded = false;
            self->Refresh();
            AdNetwork::Record("ads", "banner", self->_unit, "failed");
            self->OnAdFailedToLoad.Invoke(AdErrorEventArgs{*failure});
            return;
        }
        self->_loaded = true;
        self->Refresh();
        AdNetwork::Record("ads", "banner", self->_unit, "loaded");
        // A view is visible from creation, so for a banner never hidden the show is recorded here
        // and not in Show, which returns early.
        if (self->_visible) AdNetwork::Record("ads", "banner", self->_unit, "show");
        self->OnAdLoaded.Invoke();
    });
}

void BannerView::Show() {
    if (_visible) return;
    _visible = true;
    if (_loaded) AdNetwork::Record("ads", "banner", _unit, "show");
    Refresh();
}

void BannerView::Hide() {
    if (!_visible) return;
    _visible = false;
    // Only a loaded banner was on screen, so hiding an unloaded one leaves no record.
    if (_loaded) AdNetwork::Record("ads", "banner", _unit, "hide");
    Refresh();
}

bool BannerView::drawn() const { return _visible && _loaded; }

// Makes the drawn object match the flags and may be called at any time. The object is built on the
// first draw, then only switched off and on and laid out again.
void BannerView::Refresh() {
    if (!drawn()) {
        if (_view) _view->SetActive(false);
        return;
    }
    // An object already marked for destruction is still reachable through the handle, so it is
    // replaced rather than reused.
    if (!_view || _view->pendingDestroy()) {
        engine::GameObject* o = engine::GameObject::Create("TestBanner " + _unit, AdNetwork::Overlay());
        auto* back = o->AddComponent<engine::Image>();
        back->color = {1.0f, 0.93f, 0.62f, 1};
        engine::GameObject* label = engine::GameObject::Create("Label", o);
        auto* text = label->AddComponent<engine::Text>();
        text->text = "Test banner ad";
        text->color = {0.3f, 0.22f, 0.1f, 1};
        text->bestFit = true;
        _view = o;
    }
    // The standard fixed size in density-independent pixels, at the top centre of the screen,
    // measured afresh each time it is shown (the window may have changed).
    engine::Camera& camera = engine::Camera::main();
    // One density-independent pixel is one screen pixel at 160 dpi. At 320 dpi and a camera scale
    // of 2, a width of 320 becomes 640 pixels and then 320 world units.
    const float pixelsPerDp = engine::Screen::dpi() / 160.0f;
    const float scale = camera.scale() > 0 ? camera.scale() : 1;
    const float w = _size.width * pixelsPerDp / scale;
    const float h = _size.height * pixelsPerDp / scale;
    // Screen points count down from the top edge, while world y grows upwards. The position is the
    // banner's centre, so half its height is subtracted at the top and added at the bottom to keep
    // it inside the screen.
    const float edge = _position == AdPosition::Top ? 0.0f : static_cast<float>(engine::Screen::height());
    engine::Vector3 anchor = camera.ScreenToWorldPoint({engine::Screen::width() * 0.5f, edge, 0});
    _view->transform()->SetSize({w, h});
    _view->transform()->SetPosition({anchor.x, _position == AdPosition::Top ? anchor.y - h / 2 : anchor.y + h / 2, 0});
    // Relies on the label being the first child of the banner object, as built above.
    engine::GameObject* label = _view->transform()->GetChild(0)->gameObject();
    label->transform()->SetSize({w * 0.9f, h * 0.8f});
    label->GetComponent<engine::Text>()->fontSize = static_cast<int>(std::max(8.0f, h * 0.5f));
    // Under any full-screen creative of the overlay, as a phone's interstitial covers its banners.
    _view->transform()->SetAsFirstSibling();
    _view->SetActive(true);
}

}  // namespace sdk
