#pragma once
// Fixtures of the promotion tests: real picture files, the server's property-list answers, and a
// test world launched the way the game launches, with the promotion client's host pointed at a
// local HTTPS server when a test starts one.
#include <SDL.h>
#include <SDL_image.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/device/Device.h"
#include "engine/io/Base64.h"
#include "engine/net/WebClient.h"
#include "promotion/MoreGamesController.h"
#include "tests/support/GameWorld.h"
#include "tests/support/HttpsServer.h"

namespace promo_test {

using engine::test::GameWorld;

// A PNG (or, with jpeg, a JPEG) of one colour, made by the encoders the game's decoder reads.
inline std::string Picture(int w, int h, uint8_t r = 200, uint8_t g = 60, uint8_t b = 40, bool jpeg = false) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, r, g, b, 255));
    std::string out(size_t{8} << 20, '\0');
    SDL_RWops* rw = SDL_RWFromMem(out.data(), static_cast<int>(out.size()));
    if (jpeg)
        IMG_SaveJPG_RW(s, rw, 0, 90);
    else
        IMG_SavePNG_RW(s, rw, 0);
    out.resize(static_cast<size_t>(SDL_RWtell(rw)));
    SDL_RWclose(rw);
    SDL_FreeSurface(s);
    return out;
}

// Values as property-list XML.
inline std::string Str(const std::string& s) { return "<string>" + s + "</string>"; }
inline std::string Int(long long v) { return "<integer>" + std::to_string(v) + "</integer>"; }
inline std::string Pic(const std::string& bytes) { return Str(engine::Base64::Encode(bytes)); }

// An answer whose root dictionary holds the keys in the order given.
inline std::string Answer(const std::vector<std::pair<std::string, std::string>>& entries) {
    std::string xml =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
        "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n<plist version=\"1.0\">\n<dict>\n";
    for (auto& [key, value] : entries) xml += "  <key>" + key + "</key>" + value + "\n";
    return xml + "</dict>\n</plist>\n";
}

struct Host : engine::Component {};

// A launched game world with the links opened at once (no gate) and recorded.
struct PromoWorld {
    PromoWorld() {
        w.Launch();
        host = engine::GameObject::Create("TestHost")->AddComponent<Host>();
        engine::GameObject::DontDestroyOnLoad(host->gameObject());
    }
    ~PromoWorld() { engine::WebClient::SetCaFile(""); }
    // Runs a routine on the host to its end (workers run in real time, so this waits for them).
    void Run(engine::Routine routine, int maxFrames = 20000) {
        engine::RoutineHandle h = host->StartRoutine(std::move(routine));
        w.world.StepUntil([&] { return !engine::RoutineScheduler::Instance().IsRunning(h); }, maxFrames);
        ASSERT_FALSE(engine::RoutineScheduler::Instance().IsRunning(h)) << "the routine did not end";
    }
    void Apply(const std::string& body) { Run(MoreGames::MoreGamesController::ApplyBody(body)); }
    // Points the client at a local server answering `body` to every request.
    void Serve(std::string body) {
        server = std::make_unique<engine::test::HttpsServer>(
            [body = std::move(body)](const std::string&, engine::test::HttpsConnection& out) { out.Respond(200, body); });
        ASSERT_TRUE(server->ok());
        engine::WebClient::SetCaFile(server->certificate().string());
        MoreGames::MoreGamesController::SetHost("127.0.0.1:" + std::to_string(server->port()));
    }
    bool Logged(const std::string& text) const { return w.world.Has(engine::LogType::Log, text); }

    engine::test::GateSetting gateOff{false};
    GameWorld w;
    Host* host = nullptr;
    std::unique_ptr<engine::test::HttpsServer> server;
};

}  // namespace promo_test
