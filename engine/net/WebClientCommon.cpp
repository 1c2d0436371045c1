// What the desktop and the browser web clients share (see WebClientCommon.h), the handle on a
// request, the settings, picture files, the User-Agent they would send and the check of a
// HOST[:PORT] given on the command line.
#include "engine/net/WebClientCommon.h"

#include <cctype>
#include <exception>
#include <optional>
#include <iterator>
#include <mutex>
#include <string>
#include <string_view>
#include <system_error>

#include "engine/device/Device.h"
#include "engine/device/Log.h"
#include "engine/io/Base64.h"
#include "engine/io/LocalFile.h"

#ifndef SM_VERSION
// Used when the build sets no version; the User-Agent then ends in "/0".
#define SM_VERSION "0"
#endif

namespace engine {

namespace {

// Held while settings are written or copied whole, so CurrentSettings never copies a path or
// limits that are half replaced.
std::mutex g_settingsMutex;
detail::WebSettings g_settings;
// A plain atomic has a trivial destructor, so a worker still running while the process ends
// never meets a destroyed object here.
std::atomic<int> g_running{0};

}  // namespace

namespace detail {

std::shared_ptr<WebRequestState> NewRequest(const std::string& url) {
    auto state = std::make_shared<WebRequestState>();
    state->url = url;
    state->host = HostOf(url);
    return state;
}

// Ends a request that never got a worker. As done is already set, co_await does not suspend, and
// await_resume logs the reason like any other failure. Started was not called for it, so Finish
// must not be either, or the running count would drop below zero.
WebRequest Refuse(const std::shared_ptr<WebRequestState>& state, const std::string& reason) {
    state->error = state->host + ": " + reason;
    state->done.store(true, std::memory_order_release);
    return WebRequest(state);
}

WebSettings CurrentSettings() {
    std::lock_guard lock(g_settingsMutex);
    return g_settings;
}

void Started() { ++g_running; }

// The release store pairs with the acquire load in isDone: whoever sees done also sees the body,
// error and surface the worker wrote. So it must come after the worker's last write to them. The
// count drops afterwards, so once running() is 0, each launched request is already done.
void Finish(WebRequestState& state) {
    state.done.store(true, std::memory_order_release);
    --g_running;
}

void ReadPicture(WebRequestState& state, const std::filesystem::path& file, size_t cap) {
    // Only a regular file within the cap, checked on the opened file: a pipe in its place would
    // hold the worker up, a huge file would be read whole.
    std::optional<std::string> read = LocalFile::Read(file, cap, state.error);
    // The reason is then in state.error, which makes this a failed request; a decoding failure
    // goes to decodeError instead.
    if (!read) return;
    const std::string& bytes = *read;
    // A picture that does not decode is a result, not a failed request: the caller sees no
    // texture and decides what to say.
    DecodedPicture picture = ImageDecoder::Decode(bytes);
    state.surface = std::move(picture.surface);
    state.decodeError = std::move(picture.error);
}

// Takes what lies between "://" and the next "/", "?" or "#", and cuts up to the last "@", so that
// user details in a URL stay out of error texts and the log. A port is kept: "me@host:81" gives
// "host:81".
std::string HostOf(const std::string& url) {
    size_t start = url.find("://");
    start = start == std::string::npos ? 0 : start + 3;
    size_t end = url.find_first_of("/?#", start);
    std::string host = url.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (size_t at = host.rfind('@'); at != std::string::npos) host = host.substr(at + 1);
    return host.empty() ? "(no host)" : host;
}

bool StartsWithHttps(const std::string& url) {
    if (url.size() < 8) return false;
    std::string scheme = url.substr(0, 8);
    for (char& c : scheme) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return scheme == "https://";
}

// Whole multiples of 1 MiB are shortened: 16777216 gives "16 MiB", 1500000 gives "1500000 bytes".
std::string SizeText(size_t bytes) {
    if (bytes % (size_t{1} << 20) == 0) return std::to_string(bytes >> 20) + " MiB";
    return std::to_string(bytes) + " bytes";
}

}  // namespace detail

// A handle without a request counts as done, so awaiting it never reaches await_suspend, which
// uses _state unchecked.
bool WebRequest::isDone() const { return !_state || _state->done.load(std::memory_order_acquire); }

const std::string& WebRequest::text() const {
    static const std::string empty;
    // The worker may still be appending to the body before done is set, so until then callers get
    // the static empty string.
    return isDone() && _state ? _state->body : empty;
}

const std::string& WebRequest::error() const {
    static const std::string none;
    static const std::string notDone = "the request has not ended";
    if (!_state) return none;
    // Not empty while the request runs, so a caller testing error().empty() cannot take an
    // unfinished request for a success.
    return isDone() ? _state->error : notDone;
}

std::shared_ptr<Texture> WebRequest::texture() const {
    if (!isDone() || !_state) return nullptr;
    // The surface is moved out on the first call, so later calls, also through copies of the
    // handle, return the same texture. If making it fails, it is not tried again and the result
    // stays null.
    if (!_state->texture && _state->surface) {
        _state->texture = Texture::FromDecoded(_state->textureName, std::move(_state->surface));
    }
    return _state->texture;
}

bool WebRequest::await_ready() const noexcept { return isDone(); }

void WebRequest::await_suspend(Routine::Handle h) const {
    // The condition holds its own copy of the state, so it can still be polled after the handle is
    // gone.
    detail::Suspend(h, WaitKind::Until, 0, [state = _state] { return state->done.load(std::memory_order_acquire); });
}

// The errorLogged flag sits in the shared state, so several routines awaiting copies of one handle
// still log the error once.
void WebRequest::await_resume() const {
    if (_state && !_state->error.empty() && !_state->errorLogged) {
        _state->errorLogged = true;
        Log::Error("WebClient: " + _state->error);
    }
}

WebRequest WebClient::GetTexture(const std::filesystem::path& file) {
    auto state = std::make_shared<detail::WebRequestState>();
    state->host = file.filename().string();
    state->textureName = file.filename().string();
    // Read before the launch, so a later SetLimits does not change a request already under way.
    const size_t cap = detail::CurrentSettings().limits.maxBodyBytes;
    detail::Launch(state, [state, file, cap] { detail::ReadPicture(*state, file, cap); });
    return WebRequest(state);
}

void WebClient::SetCaFile(std::string path) {
    std::lock_guard lock(g_settingsMutex);
    g_settings.caFile = std::move(path);
}

const std::string& WebClient::caFile() { return g_settings.caFile; }

void WebClient::SetLimits(const WebLimits& limits) {
    std::lock_guard lock(g_settingsMutex);
    g_settings.limits = limits;
}

const WebLimits& WebClient::limits() { return g_settings.limits; }

int WebClient::running() { return g_running.load(); }

std::string WebClient::userAgent() {
    // The program's title as one product token: "Shadow Match" -> "ShadowMatch/<version>".
    std::string product;
    for (char c : Device::program().title)
        if (std::isalnum(static_cast<unsigned char>(c))) product += c;
    // A title without a letter or digit leaves product empty; the program's name then stands in,
    // unfiltered.
    return (product.empty() ? Device::program().name : product) + "/" + SM_VERSION;
}

// Walks the file block by block and returns the first problem found. Text outside the begin and
// end lines is skipped, so notes between certificates do no harm.
std::string WebClient::CaFileProblem(const std::filesystem::path& file) {
    const std::string name = file.string();
    // A regular file within the cap of a CA bundle, checked on the opened file before it is read.
    std::string error;
    const std::optional<std::string> read = LocalFile::Read(file, LocalFile::kMaxCertificateBytes, error);
    if (!read) return error;
    const std::string& text = *read;
    constexpr std::string_view begin = "-----BEGIN CERTIFICATE-----", end = "-----END CERTIFICATE-----";
    int certificates = 0;
    for (size_t at = text.find(begin); at != std::string::npos; at = text.find(begin, at)) {
        const size_t body = at + begin.size();
        const size_t stop = text.find(end, body);
        // The count holds the certificates already accepted, so the one at hand is number count +
        // 1.
        if (stop == std::string::npos) return name + ": certificate " + std::to_string(certificates + 1) + " has no end line";
        std::string der;
        try {
            der = Base64::Decode(std::string_view(text).substr(body, stop - body));
        } catch (const std::exception&) {
            return name + ": certificate " + std::to_string(certificates + 1) + " is not Base64";
        }
        // 0x30 is the tag that opens a DER sequence. The size test comes first so that der[0]
        // exists; nothing further inside the certificate is parsed.
        if (der.size() < 2 || static_cast<unsigned char>(der[0]) != 0x30)
            return name + ": certificate " + std::to_string(certificates + 1) + " is not a DER certificate";
        ++certificates;
        at = stop + end.size();
    }
    if (certificates == 0) return name + " holds no certificate in PEM form (-----BEGIN CERTIFICATE-----)";
    return "";
}

// Splits off the port, then checks both parts. "host:8080" gives "host" and "8080". An IPv6
// address needs its brackets: "fe80::1" splits at the first colon into "fe80" and ":1", which
// fails as a port.
bool WebClient::IsValidHostAndPort(const std::string& host) {
    std::string name = host, port;
    if (host.starts_with("[")) {
        size_t close = host.find(']');
        // A close at index 1 means "[]", an empty address.
        if (close == std::string::npos || close == 1) return false;
        name = host.substr(1, close - 1);
        if (name.find_first_not_of("0123456789abcdefABCDEF:.") != std::string::npos) return false;
        std::string rest = host.substr(close + 1);
        if (!rest.empty()) {
            if (rest[0] != ':') return false;
            port = rest.substr(1);
            if (port.empty()) return false;
        }
    } else {
        size_t colon = host.find(':');
        if (colon != std::string::npos) {
            name = host.substr(0, colon);
            port = host.substr(colon + 1);
            // "host:" is refused here because below an empty port means that none was given.
            if (port.empty()) return false;
        }
        // 253 characters is the longest a DNS name can be in text form.
        if (name.empty() || name.size() > 253) return false;
        for (char c : name)
            if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-' && c != '.') return false;
        if (name.front() == '.' || name.front() == '-') return false;
    }
    if (!port.empty()) {
        // At most five digits keeps std::stoi within range: the largest value it can meet is
        // 99999, which the range test then refuses.
        if (port.size() > 5 || port.find_first_not_of("0123456789") != std::string::npos) return false;
        const int p = std::stoi(port);
        if (p < 1 || p > 65535) return false;
    }
    return true;
}

}  // namespace engine
