#include "engine/net/WebClient.h"

#include <curl/curl.h>

#include <atomic>
#include <cctype>
#include <fstream>
#include <iterator>
#include <mutex>
#include <thread>

#include "engine/device/Log.h"
#include "engine/io/ImageDecoder.h"
#include "engine/net/WebClientCommon.h"

namespace engine {

namespace detail {

// Written by the worker until `done` is set (release), read by the main thread after it has
// seen `done` (acquire). Nothing is touched by both at once.
struct WebRequestState {
    std::string url;
    std::string host;
    std::string body;
    std::string error;
    SurfacePtr surface;  // picture requests: decoded on the worker
    std::shared_ptr<Texture> texture;
    std::string textureName;
    std::string decodeError;
    bool errorLogged = false;
    bool overCap = false;
    std::atomic<bool> done{false};
    std::atomic<bool> cancelled{false};
};

}  // namespace detail

namespace {

using detail::HostOf;
using detail::SizeText;
using detail::StartsWithHttps;
using detail::WebRequestState;

std::mutex g_settingsMutex;
std::string g_caFile;
WebLimits g_limits;
// Plain atomics have trivial destructors, so a worker still running while the process ends
// never meets a destroyed object here.
std::atomic<uint64_t> g_generation{0};  // CancelAll moves it on; older requests stop
std::atomic<int> g_running{0};

struct Transfer {
    std::shared_ptr<WebRequestState> state;
    size_t cap = 0;
    uint64_t generation = 0;
};

size_t OnBody(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    const size_t n = size * count;
    if (t->state->body.size() + n > t->cap) {
        t->state->overCap = true;
        return 0;  // ends the transfer with a write error
    }
    t->state->body.append(data, n);
    return n;
}

int OnProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    auto* t = static_cast<Transfer*>(user);
    return (g_generation.load() != t->generation || t->state->cancelled.load()) ? 1 : 0;
}

void RunGet(std::shared_ptr<WebRequestState> state, std::string caFile, WebLimits limits, uint64_t generation) {
    Transfer t{state, limits.maxBodyBytes, generation};
    CURL* curl = curl_easy_init();
    char errorBuffer[CURL_ERROR_SIZE] = {0};
    CURLcode rc = CURLE_FAILED_INIT;
    long status = 0;
    if (curl) {
        curl_easy_setopt(curl, CURLOPT_URL, state->url.c_str());
        curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "https");
        curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "https");
        curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(curl, CURLOPT_MAXREDIRS, limits.maxRedirects);
        curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
        if (!caFile.empty()) curl_easy_setopt(curl, CURLOPT_CAINFO, caFile.c_str());
        curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, limits.connectTimeoutSeconds);
        curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, limits.lowSpeedBytesPerSecond);
        curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, limits.lowSpeedSeconds);
        curl_easy_setopt(curl, CURLOPT_TIMEOUT, limits.totalSeconds);
        // Refuses a declared length over the cap before any byte; the write callback catches
        // a body that declares none.
        curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(limits.maxBodyBytes));
        curl_easy_setopt(curl, CURLOPT_USERAGENT, WebClient::userAgent().c_str());
        curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);  // threads: no SIGALRM for name lookups
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, OnBody);
        curl_easy_setopt(curl, CURLOPT_WRITEDATA, &t);
        curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, OnProgress);
        curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &t);
        curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorBuffer);
        rc = curl_easy_perform(curl);
        curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
        curl_easy_cleanup(curl);
    }
    std::string reason;
    if (state->overCap || rc == CURLE_FILESIZE_EXCEEDED) {
        reason = "the body is larger than " + SizeText(limits.maxBodyBytes);
    } else if (rc == CURLE_ABORTED_BY_CALLBACK) {
        reason = "cancelled";
    } else if (rc == CURLE_UNSUPPORTED_PROTOCOL) {
        // The first URL is always https, so only a redirect can lead here.
        reason = "refused a redirect to a scheme other than https";
    } else if (rc != CURLE_OK) {
        reason = errorBuffer[0] ? errorBuffer : curl_easy_strerror(rc);
    } else if (status < 200 || status >= 300) {
        reason = "HTTP status " + std::to_string(status);
    }
    if (!reason.empty()) {
        state->body.clear();
        state->body.shrink_to_fit();
        state->error = state->host + ": " + reason;
    }
}

void RunTexture(std::shared_ptr<WebRequestState> state, std::filesystem::path file, size_t cap) {
    std::ifstream in(file, std::ios::binary);
    std::string bytes;
    if (in) {
        in.seekg(0, std::ios::end);
        std::streamoff size = in.tellg();
        in.seekg(0, std::ios::beg);
        if (size > static_cast<std::streamoff>(cap)) {
            state->error = file.filename().string() + ": the file is larger than " + SizeText(cap);
            return;
        }
        bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    if (!in && bytes.empty()) {
        state->error = file.filename().string() + ": cannot read the file";
        return;
    }
    DecodedPicture picture = ImageDecoder::Decode(bytes);
    state->surface = std::move(picture.surface);
    state->decodeError = std::move(picture.error);
    ImageDecoder::EndThread();
    // A picture that does not decode is a result, not a failed request: the caller sees no
    // texture and decides what to say.
}

template <class F>
void StartWorker(const std::shared_ptr<WebRequestState>& state, F&& work) {
    ++g_running;
    // Detached: a request still running at exit must not hold the program up.
    std::thread([state, work = std::forward<F>(work)]() mutable {
        work();
        state->done.store(true, std::memory_order_release);
        --g_running;
    }).detach();
}

void GlobalInit() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

}  // namespace

bool WebRequest::isDone() const { return !_state || _state->done.load(std::memory_order_acquire); }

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
    detail::Suspend(h, WaitKind::Until, 0, [state = _state] { return state->done.load(std::memory_order_acquire); });
}

void WebRequest::await_resume() const {
    if (_state && !_state->error.empty() && !_state->errorLogged) {
        _state->errorLogged = true;
        Log::Error("WebClient: " + _state->error);
    }
}

WebRequest WebClient::Get(const std::string& url) {
    GlobalInit();
    auto state = std::make_shared<WebRequestState>();
    state->url = url;
    state->host = HostOf(url);
    if (!StartsWithHttps(url)) {
        state->error = state->host + ": only https is allowed";
        state->done = true;
        return WebRequest(state);
    }
    std::string ca;
    WebLimits limits;
    {
        std::lock_guard lock(g_settingsMutex);
        ca = g_caFile;
        limits = g_limits;
    }
    StartWorker(state, [state, ca, limits, generation = g_generation.load()] { RunGet(state, ca, limits, generation); });
    return WebRequest(state);
}

WebRequest WebClient::GetTexture(const std::filesystem::path& file) {
    auto state = std::make_shared<WebRequestState>();
    state->host = file.filename().string();
    state->textureName = file.filename().string();
    size_t cap;
    {
        std::lock_guard lock(g_settingsMutex);
        cap = g_limits.maxBodyBytes;
    }
    StartWorker(state, [state, file, cap] { RunTexture(state, file, cap); });
    return WebRequest(state);
}

void WebClient::SetCaFile(std::string path) {
    std::lock_guard lock(g_settingsMutex);
    g_caFile = std::move(path);
}

const std::string& WebClient::caFile() { return g_caFile; }

void WebClient::SetLimits(const WebLimits& limits) {
    std::lock_guard lock(g_settingsMutex);
    g_limits = limits;
}

const WebLimits& WebClient::limits() { return g_limits; }

void WebClient::CancelAll() { ++g_generation; }

int WebClient::running() { return g_running.load(); }

}  // namespace engine
