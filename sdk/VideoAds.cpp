/*
 * Keeps one video placement supplied: Initialize starts a load, a load that fails is tried again,
 * and a closed or finished video starts the next. Show uses up the ready video and puts up a card
 * whose two endings both go through Finish, which posts the result to the caller. All of it shares
 * one state record, whose generation number voids posted work after a reset.
 */
#include "sdk/VideoAds.h"

#include <optional>

#include "engine/core/GameObject.h"
#include "engine/device/Device.h"
#include "sdk/AdNetwork.h"
#include "sdk/AdNetworkInternal.h"

namespace sdk {

namespace {
// A placement that failed to load tries again after this many seconds of real time.
constexpr double kRetry = 30;

struct VideoState {
    bool initialised = false;
    std::string gameId;
    bool ready = false;
    bool loading = false;
    int generation = 0;  // a reset makes pending results void
    engine::Handle<engine::GameObject> card;
};

// Built on first use, so it does not depend on the order in which other files' statics are set up.
VideoState& V() {
    static VideoState v;
    return v;
}

void Load();

// Posts one attempt and, when it fails, posts itself again. With a latency of 2 the attempts fall
// at about 2, 32 and 62 seconds until one fills. A retry records its "failed" or "loaded" but no
// new "load".
void LoadAfter(double delay) {
    auto& v = V();
    v.loading = true;
    const int generation = v.generation;
    AdNetwork::Post(delay, [generation] {
        auto& v = V();
        if (generation != v.generation) return;
        v.loading = false;
        const AdKindSettings& kind = AdNetwork::settings().video;
        const bool fills = engine::Device::internetReachable() && !v.gameId.empty() && AdNetwork::configured() && kind.fill;
        if (!fills) {
            AdNetwork::Record("video", "video", Advertisement::kDefaultPlacement, "failed");
            LoadAfter(kRetry);
            return;
        }
        v.ready = true;
        AdNetwork::Record("video", "video", Advertisement::kDefaultPlacement, "loaded");
    });
}

void Load() {
    AdNetwork::Record("video", "video", Advertisement::kDefaultPlacement, "load");
    LoadAfter(AdNetwork::settings().video.latency);
}

// The card guard lets one ending through: whichever of skip and natural end comes second finds no
// card and returns, so the caller gets a single result.
void Finish(ShowResult result, const std::function<void(ShowResult)>& callback) {
    auto& v = V();
    if (!v.card) return;
    engine::GameObject::Destroy(v.card.Get());
    v.card.Reset();
    AdNetwork::Record("video", "video", Advertisement::kDefaultPlacement, result == ShowResult::Finished ? "finished" : "skipped");
    const int generation = v.generation;
    // The callback is copied into the posted closure, because the one passed in belongs to the
    // card's own callbacks.
    AdNetwork::Post(0, [callback, result, generation] {
        if (generation != V().generation) return;
        if (callback) callback(result);
    });
    // The next load begins before the caller hears the result, but the video is not ready until
    // its latency has passed.
    Load();
}
}  // namespace

void Advertisement::Initialize(const std::string& gameId) {
    auto& v = V();
    // A later call is ignored whole, so the first game id stays.
    if (v.initialised) return;
    v.initialised = true;
    v.gameId = gameId;
    AdNetwork::Record("video", "", "", "initialised");
    Load();
}

bool Advertisement::isInitialized() { return V().initialised; }
const std::string& Advertisement::gameId() { return V().gameId; }
// A ready video is not offered while another card is up.
bool Advertisement::IsReady() { return V().ready && !V().card; }
bool Advertisement::showing() { return static_cast<bool>(V().card); }

void Advertisement::Show(const ShowOptions& options) {
    auto& v = V();
    auto callback = options.resultCallback;
    if (!IsReady()) {
        AdNetwork::Record("video", "video", kDefaultPlacement, "failed");
        const int generation = v.generation;
        AdNetwork::Post(0, [callback, generation] {
            if (generation == V().generation && callback) callback(ShowResult::Failed);
        });
        return;
    }
    // Cleared before the card goes up, so one load serves one show.
    v.ready = false;
    AdNetwork::Record("video", "video", kDefaultPlacement, "show");
    FullScreenSpec spec;
    spec.title = "Test video ad";
    spec.subtitle = "Video for " + v.gameId;
    spec.video = true;
    spec.onClose = [callback] { Finish(ShowResult::Skipped, callback); };
    spec.onFinish = [callback] { Finish(ShowResult::Finished, callback); };
    v.card = internal::ShowFullScreen(std::move(spec));
}

void Advertisement::ResetForTests() {
    auto& v = V();
    // The count must survive the reset: if it began at 0 again, a callback posted in an earlier
    // run could match and change the fresh state.
    const int generation = v.generation + 1;
    v = VideoState{};
    v.generation = generation;
}

}  // namespace sdk
