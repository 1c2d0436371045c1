/*
 * Gets the maker's promotions from the cache and then from the server, and holds them in the
 * class-wide _state for the rest of the game. Init creates an object that outlives scene changes;
 * its Start reads the three cached entries and then runs Load. Load sends one request, has the
 * answer decoded on a worker, and ApplyAnswer puts the pictures and links in _state and saves them
 * for the next launch. Listeners of OnLoadBanner hear of a new small banner from either source,
 * while IsLoaded turns true after a complete server answer.
 */
#include "promotion/MoreGamesController.h"

#include <fmt/format.h>

#include <cctype>

#include "ads/AdsController.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/device/Device.h"
#include "engine/device/Log.h"
#include "engine/io/Base64.h"
#include "engine/io/ImageDecoder.h"
#include "engine/net/WebClient.h"
#include "engine/time/WorkerJob.h"
#include "promotion/MoreGameSave.h"

#ifndef SM_PROMO_HOST
// This default ends in a suffix that IsPlaceholderHost recognises, so a build that defines no host
// sends no request.
#define SM_PROMO_HOST "promo.shadowmatch.example"
#endif

namespace MoreGames {

namespace {

bool IsLoopback(const std::string& host) {
    std::string name = host;
    if (name.starts_with("[")) {
        // For "[::1]:8080" the bracket closes at index 4, so three characters are taken: "::1".
        // The colons of such an address are why brackets are handled before the port is cut.
        name = name.substr(1, name.find(']') - 1);
        return name == "::1";
    }
    name = name.substr(0, name.find(':'));
    return name == "localhost" || name.starts_with("127.");
}

}  // namespace

std::string MoreGamesController::BuildHost() { return SM_PROMO_HOST; }
MoreGamesController::State MoreGamesController::_state;
// Bound to a member of _state. ResetForTests assigns over _state in place, so the reference stays
// valid after it.
BannerEvent& MoreGamesController::OnLoadBanner = _state.onLoadBanner;

// Ids come from a counter that just goes up, so a removed listener's id is not handed to a later
// one. The caller keeps the id for Remove.
int BannerEvent::Add(BannerListener listener) {
    const int id = _next++;
    _listeners.emplace(id, std::move(listener));
    return id;
}

void BannerEvent::Remove(int id) { _listeners.erase(id); }

// Because the round runs on a copy, a listener removed during it is still called this time, and
// one added during it waits for the next.
void BannerEvent::Invoke(const std::shared_ptr<engine::Texture>& texture) const {
    auto snapshot = _listeners;  // a listener may unsubscribe
    for (auto& [id, listener] : snapshot)
        if (listener) listener(texture);
}

void MoreGamesController::Init() {
    // Swept before the object that reads and saves entries exists, so no save of its own is under
    // way whose temporary file could be taken.
    MoreGameSave::RemoveStaleFiles();
    engine::GameObject* object = engine::GameObject::Create("MoreGamesController");
    engine::GameObject::DontDestroyOnLoad(object);
    object->AddComponent<MoreGamesController>();
}

void MoreGamesController::Start() {
    engine::Handle<MoreGamesController> self = this;
    // Load waits for the cache pass because its request reports the saved links, and that pass
    // first clears entries whose picture cannot be used. Run the other way round, the server could
    // be told of a picture the device cannot show.
    StartRoutine(WaitMOreGamefromMemory([self] {
        if (self) self->StartRoutine(self->Load());
    }));
}

void MoreGamesController::SetHost(std::string host) { _state.host = std::move(host); }
const std::string& MoreGamesController::host() { return _state.host; }

std::string MoreGamesController::LanguageCode() {
    switch (engine::Device::systemLanguage()) {
        case engine::SystemLanguage::Belarusian:
        case engine::SystemLanguage::Russian:
        case engine::SystemLanguage::Ukrainian: return "ru";
        default: return "eng";
    }
}

// Reads the saved links at the moment of the call. SavedUrls returns them already percent-encoded,
// so they go in unchanged; encoding them again would spoil them. The host may carry a port.
std::string MoreGamesController::RequestUrl() {
    return "https://" + _state.host +
           fmt::format("/tamselBanner/?game={0}&os={1}&type=multiple&lang={2}&{3}",
                       engine::Device::applicationIdentifier(), "android", LanguageCode(), MoreGameSave::SavedUrls());
}

bool MoreGamesController::Reachable() {
    // A server on this machine (a local test server) needs no network, unless the run says
    // what the network does (a test of the wait).
    if (engine::Device::reachabilityOverride()) return *engine::Device::reachabilityOverride();
    return engine::Device::internetReachable() || IsLoopback(_state.host);
}

std::shared_ptr<engine::Sprite> MoreGamesController::MakeSprite(const std::shared_ptr<engine::Texture>& texture) {
    if (!texture) return nullptr;
    return std::make_shared<engine::Sprite>(engine::Sprite{texture, texture->path});
}

// The new banner is stored before listeners run, so one that reads the state sees the picture it
// was called with. Callers set ourBanerUrl first for the same reason.
void MoreGamesController::SetOurBanner(std::shared_ptr<engine::Texture> texture) {
    _state.ourBanner = std::move(texture);
    if (OnLoadBanner.count() > 0) OnLoadBanner.Invoke(_state.ourBanner);
}

// Reads the entries one after another; each callback has run by the time its co_await ends, so
// completion sees all three settled. The callbacks touch class-wide state and capture nothing, so
// they need no handle. isLoaded is left alone here.
engine::Routine MoreGamesController::WaitMOreGamefromMemory(std::function<void()> completion) {
    co_await engine::WaitForFixedUpdate();
    co_await MoreGameSave::GetBannerAsync(MoreGameSave::keyBanner, [](std::shared_ptr<engine::Texture> texture, const std::string& url) {
        if (!texture) {
            // Clearing removes the link as well, so the coming request does not claim that this
            // banner is held.
            MoreGameSave::Clear(MoreGameSave::keyBanner);
            return;
        }
        _state.ourBanerUrl = url;
        SetOurBanner(std::move(texture));
    });
    co_await MoreGameSave::GetBannerAsync(MoreGameSave::keyMoreGame, [](std::shared_ptr<engine::Texture> texture, const std::string& url) {
        if (!texture) {
            MoreGameSave::Clear(MoreGameSave::keyMoreGame);
            return;
        }
        _state.sprite = MakeSprite(texture);
        _state.url = url;
    });
    co_await MoreGameSave::GetBannerAsync(MoreGameSave::keyInterstitial, [](std::shared_ptr<engine::Texture> texture, const std::string& url) {
        if (!texture) {
            MoreGameSave::Clear(MoreGameSave::keyInterstitial);
            return;
        }
        _state.ourInterstitial = MakeSprite(texture);
        _state.ourinterstitialUrl = url;
    });
    if (completion) completion();
}

// "Promo.Example.:8080" loses its port, is lowered and loses the final dot, and "promo.example"
// then matches ".example". The bare name "example" matches too, but "myexample" does not, for want
// of the dot. A bracketed IPv6 address becomes an empty name and gives false.
bool MoreGamesController::IsPlaceholderHost(const std::string& host) {
    std::string name = host.starts_with("[") ? std::string() : host.substr(0, host.find(':'));
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    while (!name.empty() && name.back() == '.') name.pop_back();
    for (const char* reserved : {".example", ".invalid", ".test"})
        if (name.ends_with(reserved) || name == std::string(reserved).substr(1)) return true;
    return false;
}

engine::Routine MoreGamesController::Load() {
    engine::Log::Info("StartLoad");
    if (IsPlaceholderHost(_state.host)) {
        // A build without a promotion server of its own: its placeholder host is a reserved
        // name that never resolves, so asking would only fail. The load ends as after an
        // answer that never came.
        engine::Log::Info("MoreGame request: no promotion server in this build (" + _state.host + ")");
        co_return;
    }
    // Sent at once, and only once: the wait below only delays reading its result.
    engine::WebRequest www = engine::WebClient::Get(RequestUrl());
    while (!Reachable()) co_await engine::WaitForSeconds(60);
    co_await www;
    const std::string& body = www.text();
    engine::Log::Info(std::string("MoreGame request: ") + (body == "no" ? "not loaded" : "loaded"));
    // Neither answer raises isLoaded, and whatever the cache pass put in _state stays in use.
    if (body.empty() || body == "no") co_return;
    co_await ApplyBody(body);
}

// The class-wide routines are members of an object that lives for the process: clang 14 cannot
// build a free or class-wide coroutine with address checks and fuzzing coverage both on.
struct MoreGamesController::Routines {
    // Parameters are taken by value: a coroutine keeps them in its frame across each co_await,
    // where a reference could outlive the caller's object.
    engine::Routine ApplyBody(std::string body);
    engine::Routine ApplyAnswer(std::shared_ptr<PromoAnswer> answer);
};

engine::Routine MoreGamesController::ApplyBody(std::string body) {
    static Routines routines;
    return routines.ApplyBody(std::move(body));
}

engine::Routine MoreGamesController::Routines::ApplyBody(std::string body) {
    auto job = engine::WorkerJob<std::shared_ptr<PromoAnswer>>::Run(
        [body = std::move(body)] {
            // Problems found while decoding travel back as text inside the answer; ApplyAnswer
            // throws them once the worker is done.
            auto answer = std::make_shared<PromoAnswer>(PromoAnswer::Decode(body));
            engine::ImageDecoder::EndThread();
            return answer;
        });
    co_await job;
    co_await ApplyAnswer(job.result());
}

// Applies the parts in a fixed order and throws at the first one with an error. What was applied
// before the throw stays, later parts are skipped and isLoaded is not raised. The shared pointer
// keeps the answer alive while the saves are awaited.
engine::Routine MoreGamesController::Routines::ApplyAnswer(std::shared_ptr<PromoAnswer> answer) {
    if (!answer->error.empty()) throw engine::FormatException(answer->error);

    if (answer->hasFrequency) {
        if (!answer->frequencyError.empty()) throw engine::FormatException(answer->frequencyError);
        engine::Log::Info("interstDelay :" + std::to_string(answer->frequency));
        // Values under 60 are minutes, the others seconds.
        const double value = static_cast<double>(answer->frequency);
        // So 3 gives 180 seconds and 59 gives 3540, while 60 stays 60 and 90 stays 90.
        Ads::AdsController::setDelayBetweenInterestitial(static_cast<float>(value < 60 ? value * 60 : value));
    }

    // Moves the decoded surface out of the answer, so it can be called once for each picture.
    auto texture = [](AnswerPicture& p, const char* name) {
        if (!p.error.empty()) throw engine::FormatException(p.error);
        return engine::Texture::FromDecoded(name, std::move(p.surface));
    };

    if (AnswerPicture& p = answer->image; p.present) {
        _state.sprite = MakeSprite(texture(p, "promotion:image"));
        // A picture without a link is used in this run but not saved, so the cache entry keeps its
        // earlier pair.
        if (p.hasLink) {
            if (!p.linkError.empty()) throw engine::FormatException(p.linkError);
            _state.url = p.link;
            co_await MoreGameSave::SaveBannerAsync(MoreGameSave::keyMoreGame, std::move(p.bytes), p.link);
        }
    }

    if (AnswerPicture& p = answer->imageSmall; p.present) {
        auto banner = texture(p, "promotion:imageSmall");
        if (p.hasLink) {
            if (!p.linkError.empty()) throw engine::FormatException(p.linkError);
            _state.ourBanerUrl = p.link;
        }
        // Subscribers find the link of the same answer in ourBanerUrl.
        SetOurBanner(std::move(banner));
        engine::Log::Info(std::string("Exist url:") + (p.hasLink ? "True" : "False"));
        // Saved after the listeners were told, so the new banner does not wait for the disk. A
        // failed save is logged and does not stop the rest of the answer.
        if (p.hasLink) co_await MoreGameSave::SaveBannerAsync(MoreGameSave::keyBanner, std::move(p.bytes), p.link);
    }

    if (AnswerPicture& p = answer->imageInterstitial; p.present) {
        _state.ourInterstitial = MakeSprite(texture(p, "promotion:imageInterstitial"));
        if (p.hasLink) {
            if (!p.linkError.empty()) throw engine::FormatException(p.linkError);
            _state.ourinterstitialUrl = p.link;
            co_await MoreGameSave::SaveBannerAsync(MoreGameSave::keyInterstitial, std::move(p.bytes), p.link);
        }
    }

    // Set last, after the saves, so whoever waits on IsLoaded finds each picture and link of the
    // answer in place.
    _state.isLoaded = true;
    engine::Engine::Get().RequestFrame();  // waiters test IsLoaded in the frames that run
}

void MoreGamesController::ResetForTests() { _state = State{}; }

}  // namespace MoreGames
