// The browser build's folders that arrive on demand: the speech of each language is a pack of its
// own beside the page (voices-<Language>.pack), fetched the first time the game asks for that
// folder and written under the resources root (web/library_shadowmatch.js). Every other folder is
// looked up on the file system, as on the desktop. A pack the server does not have is missing for
// good; one that could not be fetched (the network gone for a moment) is asked for again at a later
// request, at most every 10 s. Main thread only.
#include "engine/backend/web/WebFolders.h"

#include <emscripten.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <system_error>

#include "engine/core/Engine.h"
#include "engine/io/Resources.h"

extern "C" void sm_web_fetch_pack(int id, const char* name, const char* dest);

namespace engine {

namespace {

using Availability = Resources::Availability;
using Clock = std::chrono::steady_clock;

constexpr std::string_view voices = "Audio/Voices/";
constexpr auto retryAfter = std::chrono::seconds(10);

struct Pack {
    enum class Step { NotAsked, Fetching, Failed, Absent } step = Step::NotAsked;
    Clock::time_point failedAt{};
};

struct State {
    std::map<std::string, Pack> packs;    // by folder
    std::map<int, std::string> fetching;  // request id -> folder
    int nextId = 1;
};
State state;

// "Audio/Voices/<Language>": one pack per language.
bool OnDemand(const std::string& folder) {
    return folder.size() > voices.size() && folder.compare(0, voices.size(), voices) == 0 &&
           folder.find('/', voices.size()) == std::string::npos;
}

bool OnDisk(const std::string& folder) {
    std::error_code ec;
    return std::filesystem::is_directory(Resources::Root() / folder, ec);
}

Availability Look(const std::string& folder) {
    if (OnDisk(folder)) return Availability::Present;
    if (!OnDemand(folder)) return Availability::Missing;
    auto it = state.packs.find(folder);
    if (it == state.packs.end()) return Availability::Loading;  // there for the asking
    switch (it->second.step) {
        case Pack::Step::NotAsked:
        case Pack::Step::Fetching: return Availability::Loading;
        case Pack::Step::Failed:
        case Pack::Step::Absent: return Availability::Missing;
    }
    return Availability::Missing;
}

Availability Request(const std::string& folder) {
    if (OnDisk(folder)) return Availability::Present;
    if (!OnDemand(folder)) return Availability::Missing;
    Pack& pack = state.packs[folder];
    if (pack.step == Pack::Step::Fetching) return Availability::Loading;
    if (pack.step == Pack::Step::Absent) return Availability::Missing;
    if (pack.step == Pack::Step::Failed && Clock::now() - pack.failedAt < retryAfter) return Availability::Missing;
    pack.step = Pack::Step::Fetching;
    const int id = state.nextId++;
    state.fetching[id] = folder;
    const std::string name = "voices-" + folder.substr(voices.size()) + ".pack";
    const std::string dest = (Resources::Root() / folder).string();
    sm_web_fetch_pack(id, name.c_str(), dest.c_str());
    return Availability::Loading;
}

}  // namespace

void InstallWebFolders() { Resources::SetFolderProvider({Request, Look}); }

}  // namespace engine

// The page's answer to sm_web_fetch_pack: 1 the files are in place, 2 the server has no such
// pack, 0 it could not be fetched now.
extern "C" EMSCRIPTEN_KEEPALIVE void sm_web_pack_done(int id, int result) {
    using namespace engine;
    auto it = state.fetching.find(id);
    if (it == state.fetching.end()) return;
    Pack& pack = state.packs[it->second];
    state.fetching.erase(it);
    if (result == 1) {
        pack.step = Pack::Step::NotAsked;  // on disk from now on
    } else if (result == 2) {
        pack.step = Pack::Step::Absent;
    } else {
        pack.step = Pack::Step::Failed;
        pack.failedAt = Clock::now();
    }
    Engine::Get().RequestFrame();
}
