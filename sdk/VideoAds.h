#pragma once
// The desktop stand-in for a video-ad SDK: initialise with a game id, ask whether the default
// placement has a video ready, show it with a result callback (failed, skipped, finished). After
// initialising, and again after each show, it loads a video for the default placement, which is
// ready after the latency of the "video" settings (AdNetwork.h) when that kind fills. A shown
// video is drawn in the window as a full-screen card marked as a test video, with a skip button
// after a few real seconds; it finishes by itself after a few more. The result is delivered on
// the main thread in a later frame. Every request is child-directed; nothing identifies anyone.
#include <functional>
#include <string>

namespace sdk {

enum class ShowResult { Failed, Skipped, Finished };

struct ShowOptions {
    std::function<void(ShowResult)> resultCallback;
};

class Advertisement {
public:
    static constexpr const char* kDefaultPlacement = "video";

    static void Initialize(const std::string& gameId);
    static bool isInitialized();
    static const std::string& gameId();
    // Whether the default placement has a video ready.
    static bool IsReady();
    // Shows the default placement. Not ready: the callback hears Failed.
    static void Show(const ShowOptions& options);
    static bool showing();
    // Back to the start-of-process state.
    static void ResetForTests();
};

}  // namespace sdk
