#pragma once
// AdNetwork is what the two desktop ad stand-ins (MobileAds.h, VideoAds.h) share: how they
// behave, taken from a JSON settings file (--ad-network FILE):
//
//     {"online": true,
//      "interstitial": {"fill": true, "latency": 1.0, "error": "No fill"},
//      "banner": {...}, "video": {...}}
//
// (each kind fills or fails after its latency in seconds of real time, failing with its message;
// `online` is the internet reachability the game sees). Without a file nothing fills. It also
// holds their event record, one JSON line per event appended to ads.jsonl in the data folder,
//     {"sdk": "ads"|"video"|"own", "kind": ..., "unit": ..., "event": ..., "t": <real-time clock>},
// the main-thread delivery of their events (always in a later frame than the call that caused
// them), and the kept overlay in which shown creatives are drawn, marked as test ads.
// No identifier of any kind is made or stored, and every request is flagged child-directed.
// Class-wide state for the process; main thread only.
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"

namespace sdk {

struct AdKindSettings {
    bool fill = false;
    double latency = 1.0;  // seconds of real time from a load to its result
    std::string error = "No fill";
};

struct AdNetworkSettings {
    bool online = true;
    AdKindSettings interstitial;
    AdKindSettings banner;
    AdKindSettings video;
};

class AdNetwork {
public:
    static constexpr const char* kFileName = "ads.jsonl";
    // Seconds of real time before a shown creative offers its close (or skip) button.
    static constexpr double kCloseDelay = 3.0;
    // How long a test video runs when nobody skips it.
    static constexpr double kVideoLength = 8.0;

    // Reads the settings file. False, with the reason, when it cannot be read, does not parse or
    // holds a member of the wrong kind; the settings are then left as they were.
    static bool Configure(const std::filesystem::path& file, std::string& error);
    static bool ConfigureFromText(std::string_view json, std::string& error);
    // The same checks without applying anything (the command line checks the file up front).
    static bool ReadSettings(const std::filesystem::path& file, AdNetworkSettings& settings, std::string& error);
    static bool ParseSettings(std::string_view json, AdNetworkSettings& settings, std::string& error);
    // Also sets the reachability the game sees to settings.online.
    static void SetSettings(const AdNetworkSettings& settings);
    static const AdNetworkSettings& settings();
    // Whether a settings file was given (without one, nothing fills).
    static bool configured();

    // Appends one event line to ads.jsonl and to the in-process record, which keeps the latest
    // engine::kHistoryKept events at least (a long run does not grow it without end).
    static void Record(std::string_view sdk, std::string_view kind, std::string_view unit, std::string_view event);
    struct Event {
        std::string sdk, kind, unit, event;
        double t = 0;
    };
    static const std::vector<Event>& recorded();
    // The recorded events matching the given fields ("" matches any).
    static int Count(std::string_view sdk, std::string_view kind, std::string_view event);

    // Runs fn on the main thread in a later frame, once delaySeconds of real time have passed.
    // Events posted for the same moment run in posting order.
    static void Post(double delaySeconds, std::function<void()> fn);
    static bool pending();

    // The kept, full-canvas object that holds the shown creatives (made on first use).
    static engine::GameObject* Overlay();
    // The close or skip button of the creative on screen, once it is offered; else none.
    static engine::GameObject* VisibleCloseButton();
    // A full-screen creative (interstitial or video) is on screen.
    static bool fullScreenShown();

    // Back to the start-of-process state: no settings file, nothing pending, nothing recorded.
    static void ResetForTests();
};

}  // namespace sdk
