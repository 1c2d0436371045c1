/*
 * Turns the command line into a configured start. Describe must run before the line is parsed,
 * because it registers the options with their checks; Read then copies the parsed values into
 * GameOptions and relies on those checks. Register tests the resources before it changes any
 * setting, then hands the options to the scenes, the ad networks and the web client. The
 * components a run asks for are not made here but in a callback left with the scenes, which
 * receives the app object.
 */
#include "program/GameSetup.h"

#include <charconv>
#include <filesystem>
#include <stdexcept>

#include <filesystem>
#include <memory>
#include <system_error>

#include "ads/AdsController.h"
#include "app/GlobalController.h"
#include "engine/core/SceneManager.h"
#include "engine/net/WebClient.h"
#include "promotion/MoreGamesController.h"
#include "scenes/Wiring.h"
#include "diagnostics/TestWindow.h"
#include "engine/device/Device.h"
#include "engine/io/LocalFile.h"
#include "engine/io/Resources.h"
#include "program/Autoplay.h"
#include "program/LevelLimit.h"
#include "program/OpenPanel.h"
#include "scenes/GameScene.h"
#include "sdk/AdNetwork.h"

#ifndef SM_APP_ID
#define SM_APP_ID "org.shadowmatch.game"
#endif
#ifndef SM_VERSION
#define SM_VERSION "0"
#endif

void GameSetup::Describe() {
    engine::Device::SetProgram({"shadowmatch", "Shadow Match", "ShadowMatch", SM_APP_ID, SM_VERSION});
    using engine::CommandLine;
    // An empty second argument marks a plain switch, which Read queries with Has. The last
    // argument is the check, left empty where there is nothing to test.
    CommandLine::Register({"autoplay", "", "a scripted player plays through the real pointer path", {}});
    CommandLine::Register({"pack", "NAME", "the pack the scripted player picks (default: the first)", {}});
    CommandLine::Register({"levels", "N", "exit when the N-th level is finished (0: never)",
                           [](const std::string& v) {
                               // A check returns an empty string to accept the value, or the
                               // message to show.
                               int n = 0;
                               auto [p, ec] = std::from_chars(v.data(), v.data() + v.size(), n);
                               // The end pointer must reach the end of the text, so "5x" is
                               // refused although 5 was parsed. "-1" fails on the sign test, and a
                               // number too large for int on the error code.
                               if (v.empty() || ec != std::errc() || p != v.data() + v.size() || n < 0)
                                   return "--levels wants a whole number of at least 0, not '" + v + "'";
                               return std::string();
                           }});
    CommandLine::Register({"open", "PANEL", "open a panel of the menu when it shows: settings, or gate (for screenshots)",
                           [](const std::string& v) {
                               return v == "settings" || v == "gate" ? std::string()
                                                                     : "--open wants settings or gate, not '" + v + "'";
                           }});
    CommandLine::Register({"log-window", "", "show the log window over the game", {}});
    CommandLine::Register({"fps", "", "show the frame-rate overlay", {}});
    CommandLine::Register({"promo-host", "HOST[:PORT]", "the promotion server (default: the build's)", [](const std::string& v) {
                               if (!engine::WebClient::IsValidHostAndPort(v))
                                   return "--promo-host wants HOST or HOST:PORT (like 127.0.0.1:8443), not '" + v + "'";
                               return std::string();
                           }});
    CommandLine::Register({"ca-file", "FILE", "trust the certificates in FILE (PEM) instead of the system's", [](const std::string& v) {
                               const std::string problem = engine::WebClient::CaFileProblem(v);
                               // An empty problem is passed on as it is, since it already means
                               // acceptance.
                               return problem.empty() ? problem : "--ca-file wants certificates in PEM form: " + problem;
                           }});
    CommandLine::Register({"promo-interstitial", "", "show the full-screen promotion at the next interstitial slot", {}});
    CommandLine::Register({"ad-network", "FILE", "how the test ad networks behave (JSON: online; fill, latency, error per kind)",
                           [](const std::string& v) {
                               // Only the verdict is kept: these settings are dropped, and
                               // Register passes the file name on to Configure.
                               sdk::AdNetworkSettings settings;
                               std::string error;
                               return sdk::AdNetwork::ReadSettings(v, settings, error) ? std::string() : "--ad-network: " + error;
                           }});
}

GameOptions GameSetup::Read(const engine::Options& options) {
    GameOptions game;
    game.autoplay = options.Has("autoplay");
    game.pack = options.Value("pack");
    // std::stoi needs no handler here because the check registered for the option has passed only
    // whole numbers that fit an int. Without the option the call is skipped, as an empty text
    // would make it throw.
    if (options.Has("levels")) game.levels = std::stoi(options.Value("levels"));
    game.openPanel = options.Value("open");
    game.logWindow = options.Has("log-window");
    game.fps = options.Has("fps");
    game.adNetwork = options.Value("ad-network");
    game.promoHost = options.Value("promo-host");
    game.caFile = options.Value("ca-file");
    game.promoInterstitial = options.Has("promo-interstitial");
    return game;
}

void GameSetup::Register(const GameOptions& options) {
    // Without these the menu would stay empty and a scripted run would wait for ever: say which
    // folder was searched and what it lacks, and do not start.
    if (auto missing = scenes::MissingResources(); !missing.empty()) {
        std::string list;
        // The separator goes in front of every name but the first, giving "a, b, c".
        for (auto& m : missing) list += (list.empty() ? "" : ", ") + m;
        std::string where = engine::Resources::Root().string();
        std::error_code ec;
        // Tells two cases apart: no folder at all, answered with the places searched, or a folder
        // with gaps, answered with what it lacks. The error_code form returns false on a failed
        // lookup instead of throwing a different exception.
        if (!std::filesystem::is_directory(engine::Resources::Root(), ec)) {
            where.clear();
            // lexically_normal tidies the text alone, so "bin/../assets" reads "assets"; the path
            // need not exist.
            for (auto& c : engine::Resources::RootCandidates()) where += (where.empty() ? "" : ", ") + c.lexically_normal().string();
            throw std::runtime_error("no resources folder found (searched " + where + "); use --assets DIR");
        }
        throw std::runtime_error("the resources folder " + where + " lacks " + list + "; use --assets DIR");
    }
    if (std::string problem = scenes::PackListProblem(); !problem.empty())
        throw std::runtime_error("the resources folder " + engine::Resources::Root().string() + ": " + problem);
    scenes::StartOptions start;
    start.logWindow = options.logWindow;
    start.fps = options.fps;
#ifdef SM_LOG_WINDOW_ALWAYS
    // The build's setting can only switch the window on; without it the option decides.
    start.logWindow = true;
#endif
#ifdef SM_FPS_ALWAYS
    start.fps = true;
#endif
    // The options are captured by value: the callback is stored, and a reference would dangle once
    // the caller's temporary GameOptions is gone.
    start.addToApp = [options](engine::GameObject& app) {
        if (options.autoplay) app.AddComponent<Autoplay>()->packName = options.pack;
        // With 0 the component must stay out, because LevelLimit compares with >= and would stop
        // at the first next button.
        if (options.levels > 0) app.AddComponent<LevelLimit>()->levels = options.levels;
        if (!options.openPanel.empty()) app.AddComponent<OpenPanel>()->panel = options.openPanel;
    };
    scenes::SetStartOptions(std::move(start));
    if (!options.adNetwork.empty()) {
        std::string error;
        // Configure can still fail after the check on the command line, for instance when the file
        // has changed since.
        if (!sdk::AdNetwork::Configure(options.adNetwork, error)) throw std::runtime_error("--ad-network: " + error);
    }
    // Called only with a host, so that an empty option leaves the build's server in place.
    if (!options.promoHost.empty()) MoreGames::MoreGamesController::SetHost(options.promoHost);
    // Called even when empty, since an empty name stands for the system's certificates.
    engine::WebClient::SetCaFile(options.caFile);
    // Every slot between the game's folders, in one place.
    scenes::ConnectFolders({.promotionClient = true, .promoInterstitial = options.promoInterstitial});
    Ads::AdsController::Init();
    TestWindow::Ini();
    // Comes last, so the settings above are in place before the scenes are registered.
    scenes::RegisterScenes();
}
