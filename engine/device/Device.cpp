/*
 * Answers the game's questions about the machine it runs on and passes requests such as opening a
 * link or quitting to it. Everything settable lives in one process-wide record, where an override,
 * if present, is used before the system is asked. Links go through IsOpenableUrl before they are
 * recorded or opened. Quit merely records the request, for other code to read through the
 * accessors.
 */
#include "engine/device/Device.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#else
#include <ifaddrs.h>
#include <net/if.h>
#include <sys/socket.h>
#endif

#include <SDL.h>

#include <algorithm>
#include <cctype>
#include <utility>

#include "engine/device/History.h"
#include "engine/device/Log.h"

namespace engine {

namespace {

struct DeviceState {
    ProgramIdentity program;
    std::optional<std::string> languageOverride;
    // Empty means ask the system; a stored false is a real answer and forces offline.
    std::optional<bool> reachabilityOverride;
    bool recordOpenedUrls = false;
    std::vector<std::string> openedUrls;
    bool quitRequested = false;
    int quitExitCode = 0;
    int quitCount = 0;
};

DeviceState& State() {
    static DeviceState state;
    return state;
}

std::string Lower(std::string_view text) {
    std::string out(text);
    // The cast to unsigned char matters, since tolower is undefined for negative values and char
    // may be signed.
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

}  // namespace

SystemLanguage Device::LanguageFromCode(std::string_view code) {
    // "pt_BR.UTF-8@euro" -> "pt"
    size_t end = code.find_first_of("_-.@");
    std::string lang = Lower(code.substr(0, end));
    struct Entry {
        const char* code;
        SystemLanguage language;
    };
    // Several codes may share a language: "iw" and "in" are the older codes for Hebrew and
    // Indonesian. Codes must be lower case here, because the lookup compares them with lowered
    // input.
    static constexpr Entry table[] = {
        {"en", SystemLanguage::English},    {"c", SystemLanguage::English},
        {"posix", SystemLanguage::English}, {"fr", SystemLanguage::French},
        {"de", SystemLanguage::German},     {"pt", SystemLanguage::Portuguese},
        {"ru", SystemLanguage::Russian},    {"es", SystemLanguage::Spanish},
        {"uk", SystemLanguage::Ukrainian},  {"be", SystemLanguage::Belarusian},
        {"it", SystemLanguage::Italian},    {"zh", SystemLanguage::Chinese},
        {"ja", SystemLanguage::Japanese},   {"af", SystemLanguage::Afrikaans},
        {"ar", SystemLanguage::Arabic},     {"eu", SystemLanguage::Basque},
        {"bg", SystemLanguage::Bulgarian},  {"ca", SystemLanguage::Catalan},
        {"cs", SystemLanguage::Czech},      {"da", SystemLanguage::Danish},
        {"nl", SystemLanguage::Dutch},      {"et", SystemLanguage::Estonian},
        {"fo", SystemLanguage::Faroese},    {"fi", SystemLanguage::Finnish},
        {"el", SystemLanguage::Greek},      {"he", SystemLanguage::Hebrew},
        {"iw", SystemLanguage::Hebrew},     {"hi", SystemLanguage::Hindi},
        {"hu", SystemLanguage::Hungarian},  {"is", SystemLanguage::Icelandic},
        {"id", SystemLanguage::Indonesian}, {"in", SystemLanguage::Indonesian},
        {"ko", SystemLanguage::Korean},     {"lv", SystemLanguage::Latvian},
        {"lt", SystemLanguage::Lithuanian}, {"no", SystemLanguage::Norwegian},
        {"nb", SystemLanguage::Norwegian},  {"nn", SystemLanguage::Norwegian},
        {"pl", SystemLanguage::Polish},     {"ro", SystemLanguage::Romanian},
        {"sh", SystemLanguage::SerboCroatian}, {"sr", SystemLanguage::SerboCroatian},
        {"hr", SystemLanguage::SerboCroatian}, {"bs", SystemLanguage::SerboCroatian},
        {"sk", SystemLanguage::Slovak},     {"sl", SystemLanguage::Slovenian},
        {"sv", SystemLanguage::Swedish},    {"th", SystemLanguage::Thai},
        {"tr", SystemLanguage::Turkish},    {"vi", SystemLanguage::Vietnamese},
    };
    for (const Entry& e : table) {
        if (lang == e.code) return e.language;
    }
    return SystemLanguage::Unknown;
}

// The override goes through the same decoding as a system locale. English is the answer when the
// system lists no locale, while a listed but unmatched code gives Unknown.
SystemLanguage Device::systemLanguage() {
    const DeviceState& s = State();
    if (s.languageOverride) return LanguageFromCode(*s.languageOverride);
    SystemLanguage result = SystemLanguage::English;
    if (SDL_Locale* locales = SDL_GetPreferredLocales()) {
        if (locales[0].language) result = LanguageFromCode(locales[0].language);
        // SDL hands over the list as one allocation, freed once; the result is an enum value and
        // needs nothing from it afterwards.
        SDL_free(locales);
    }
    return result;
}

void Device::SetLanguageOverride(std::optional<std::string> code) { State().languageOverride = std::move(code); }

void Device::SetProgram(ProgramIdentity identity) { State().program = std::move(identity); }

const ProgramIdentity& Device::program() { return State().program; }

std::string Device::applicationIdentifier() { return State().program.applicationId; }

bool Device::internetReachable() {
    const DeviceState& s = State();
    if (s.reachabilityOverride) return *s.reachabilityOverride;
#ifdef __EMSCRIPTEN__
    // In a browser: what the browser knows of its network.
    return EM_ASM_INT({ return navigator.onLine ? 1 : 0; }) != 0;
#else
    ifaddrs* list = nullptr;
    // If the interfaces can't be listed, the device counts as offline.
    if (getifaddrs(&list) != 0) return false;
    bool reachable = false;
    for (ifaddrs* a = list; a && !reachable; a = a->ifa_next) {
        // getifaddrs may list an interface without an address, so this test must come before the
        // family is read.
        if (!a->ifa_addr) continue;
        int family = a->ifa_addr->sa_family;
        if (family != AF_INET && family != AF_INET6) continue;
        unsigned flags = a->ifa_flags;
        // One IPv4 or IPv6 interface that is up, running and not loopback is enough. This shows a
        // network link, not that a remote host answers.
        reachable = (flags & IFF_UP) && (flags & IFF_RUNNING) && !(flags & IFF_LOOPBACK);
    }
    freeifaddrs(list);
    return reachable;
#endif
}

void Device::SetReachabilityOverride(std::optional<bool> reachable) { State().reachabilityOverride = reachable; }
std::optional<bool> Device::reachabilityOverride() { return State().reachabilityOverride; }

bool Device::IsOpenableUrl(std::string_view url) {
    size_t sep = url.find("://");
    if (sep == std::string_view::npos) return false;
    std::string scheme = Lower(url.substr(0, sep));
    if (scheme != "http" && scheme != "https") return false;
    // Control characters would reach the handler's command line; a link never needs them.
    if (std::any_of(url.begin(), url.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; }))
        return false;
    std::string_view authority = url.substr(sep + 3);
    // The authority ends at the first slash, question mark or hash; cutting there first keeps an @
    // in the path or query from being taken for the end of the user part.
    authority = authority.substr(0, authority.find_first_of("/?#"));
    if (size_t at = authority.rfind('@'); at != std::string_view::npos) authority.remove_prefix(at + 1);
    std::string_view host;
    if (!authority.empty() && authority.front() == '[') {  // an IPv6 address: [::1]:8080
        // A bracketed address contains colons, so it is cut at the bracket and not at the port's
        // colon. In "[::1]:8080" the bracket closes at 4, and 3 characters from position 1 give
        // "::1". An unclosed bracket leaves the host empty, which refuses the link.
        size_t close = authority.find(']');
        if (close != std::string_view::npos) host = authority.substr(1, close - 1);
    } else {
        host = authority.substr(0, authority.find(':'));
    }
    return !host.empty();
}

void Device::OpenURL(const std::string& url) {
    if (!IsOpenableUrl(url)) {
        Log::Error(url.empty() ? std::string("OpenURL: refused an empty link")
                               : "OpenURL: refused a link that is not http(s) with a host: " + url);
        return;
    }
    DeviceState& s = State();
    // Recording replaces opening, and as it follows the check, refused links do not appear in the
    // list.
    if (s.recordOpenedUrls) {
        AppendToHistory(s.openedUrls, url);
        return;
    }
#ifdef __EMSCRIPTEN__
    // A new tab that gets no hold on the game's page (no opener) and is not told where it came from.
    EM_ASM({ window.open(UTF8ToString($0), '_blank', 'noopener,noreferrer'); }, url.c_str());
#else
    if (SDL_OpenURL(url.c_str()) != 0) Log::Error("OpenURL: the system could not open " + url + ": " + SDL_GetError());
#endif
}

void Device::SetRecordOpenedUrls(bool record) { State().recordOpenedUrls = record; }

const std::vector<std::string>& Device::openedUrls() { return State().openedUrls; }

void Device::Quit() {
    DeviceState& s = State();
    s.quitRequested = true;
    s.quitCount += 1;
}

void Device::Quit(int exitCode) {
    // The first non-zero code is kept: Quit(3) followed by Quit(5) reports 3, while an earlier
    // Quit(0) still lets a later failure set the code. Each call raises the quit count.
    if (State().quitExitCode == 0) State().quitExitCode = exitCode;
    Quit();
}

bool Device::quitRequested() { return State().quitRequested; }

int Device::quitExitCode() { return State().quitExitCode; }

int Device::quitCount() { return State().quitCount; }

void Device::ResetForTests() {
    // Moved out before the whole record is replaced, then put back; overrides, recorded links and
    // quit data return to their defaults.
    ProgramIdentity program = std::move(State().program);  // the program stays what it is
    State() = DeviceState{};
    State().program = std::move(program);
}

}  // namespace engine
