// WebClient in the browser: the requests go through the page's fetch, without threads; their
// answers arrive between frames and wake the awaiting routines as on the desktop. The same rules
// hold: https only (a redirect that leaves https fails), the body capped, and the same times
// (no answer within the connect time, a transfer slower than the low-speed rate for its time, or
// longer than the total time: failed). No cookies or referrer are sent. What the browser does
// not let a page do: choose the CA bundle (it verifies against its own), limit the number of
// redirects (it follows up to 20, all https), or name the game in the User-Agent. The server must
// allow the game's origin (CORS); otherwise the request fails with a message that says so.
#include <SDL.h>
#include <emscripten.h>

#include <cctype>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>

#include "engine/device/Log.h"
#include "engine/io/ImageDecoder.h"
#include "engine/net/WebClient.h"
#include "engine/net/WebClientCommon.h"

extern "C" {
// In web/library_shadowmatch.js.
void sm_web_fetch(int id, const char* url, double maxBytes, double connectMs, double totalMs, double lowBytes,
                  double lowMs);
void sm_web_fetch_abort(int id);
}

namespace engine {

namespace detail {

struct WebRequestState {
    std::string url;
    std::string host;
    std::string body;
    std::string error;
    SurfacePtr surface;
    std::shared_ptr<Texture> texture;
    std::string textureName;
    std::string decodeError;
    bool errorLogged = false;
    bool done = false;
};

}  // namespace detail

namespace {

using detail::HostOf;
using detail::SizeText;
using detail::StartsWithHttps;
using detail::WebRequestState;

std::string g_caFile;
WebLimits g_limits;
int g_nextId = 1;
std::map<int, std::shared_ptr<WebRequestState>>& Running() {
    static std::map<int, std::shared_ptr<WebRequestState>> running;
    return running;
}

}  // namespace

bool WebRequest::isDone() const { return !_state || _state->done; }

const std::string& WebRequest::text() const {
    static const std::string empty;
    return isDone() && _state ? _state->body : empty;
}

const std::string& WebRequest::error() const {
    static const std::string none;
    static const std::string notDone = "the request has not ended";
    if (!_state) return none;
    return isDone() ? _state->error : notDone;
}

std::shared_ptr<Texture> WebRequest::texture() const {
    if (!isDone() || !_state) return nullptr;
    if (!_state->texture && _state->surface) {
        _state->texture = Texture::FromDecoded(_state->textureName, std::move(_state->surface));
    }
    return _state->texture;
}

bool WebRequest::await_ready() const noexcept { return isDone(); }

void WebRequest::await_suspend(Routine::Handle h) const {
    detail::Suspend(h, WaitKind::Until, 0, [state = _state] { return state->done; });
}

void WebRequest::await_resume() const {
    if (_state && !_state->error.empty() && !_state->errorLogged) {
        _state->errorLogged = true;
        Log::Error("WebClient: " + _state->error);
    }
}

WebRequest WebClient::Get(const std::string& url) {
    auto state = std::make_shared<WebRequestState>();
    state->url = url;
    state->host = HostOf(url);
    if (!StartsWithHttps(url)) {
        state->error = state->host + ": only https is allowed";
        state->done = true;
        return WebRequest(state);
    }
    const int id = g_nextId++;
    Running()[id] = state;
    const WebLimits& l = g_limits;
    sm_web_fetch(id, url.c_str(), static_cast<double>(l.maxBodyBytes), l.connectTimeoutSeconds * 1000.0,
                 l.totalSeconds * 1000.0, static_cast<double>(l.lowSpeedBytesPerSecond), l.lowSpeedSeconds * 1000.0);
    return WebRequest(state);
}

WebRequest WebClient::GetTexture(const std::filesystem::path& file) {
    // The file is in the page's memory (the data folder): read and decoded at once.
    auto state = std::make_shared<WebRequestState>();
    state->host = file.filename().string();
    state->textureName = file.filename().string();
    state->done = true;
    std::ifstream in(file, std::ios::binary);
    std::string bytes;
    if (in) {
        in.seekg(0, std::ios::end);
        std::streamoff size = in.tellg();
        in.seekg(0, std::ios::beg);
        if (size > static_cast<std::streamoff>(g_limits.maxBodyBytes)) {
            state->error = file.filename().string() + ": the file is larger than " + SizeText(g_limits.maxBodyBytes);
            return WebRequest(state);
        }
        bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    if (!in && bytes.empty()) {
        state->error = file.filename().string() + ": cannot read the file";
        return WebRequest(state);
    }
    DecodedPicture picture = ImageDecoder::Decode(bytes);
    state->surface = std::move(picture.surface);
    state->decodeError = std::move(picture.error);
    return WebRequest(state);
}

void WebClient::SetCaFile(std::string path) {
    if (!path.empty()) Log::Info("WebClient: the browser verifies servers against its own certificates");
    g_caFile = std::move(path);
}

const std::string& WebClient::caFile() { return g_caFile; }

void WebClient::SetLimits(const WebLimits& limits) { g_limits = limits; }

const WebLimits& WebClient::limits() { return g_limits; }

void WebClient::CancelAll() {
    // Each abort answers through sm_web_fetch_done, which takes the request off the list.
    std::vector<int> ids;
    for (auto& [id, state] : Running()) ids.push_back(id);
    for (int id : ids) sm_web_fetch_abort(id);
}

int WebClient::running() { return static_cast<int>(Running().size()); }

}  // namespace engine

// The page's answer to sm_web_fetch: the body (malloc'ed here, owned from now on) on success, or
// the reason of the failure.
extern "C" EMSCRIPTEN_KEEPALIVE void sm_web_fetch_done(int id, char* body, int length, const char* reason) {
    auto& running = engine::Running();
    auto it = running.find(id);
    if (it == running.end()) {
        std::free(body);
        return;
    }
    std::shared_ptr<engine::detail::WebRequestState> state = it->second;
    running.erase(it);
    if (reason && *reason) {
        state->error = state->host + ": " + reason;
    } else if (body && length > 0) {
        state->body.assign(body, static_cast<size_t>(length));
    }
    std::free(body);
    state->done = true;
}
