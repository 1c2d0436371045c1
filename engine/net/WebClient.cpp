// WebClient on the desktop: each GET goes through libcurl on a worker thread of its own, as does
// a picture file's reading (Launch); CancelAll tells every transfer to stop at its next progress
// call. What both platforms share is in WebClientCommon.
#include "engine/net/WebClient.h"

#include <curl/curl.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

#include "engine/net/WebClientCommon.h"
#include "engine/time/OutsideWork.h"

namespace engine {

namespace {

using detail::SizeText;
using detail::StartsWithHttps;
using detail::WebRequestState;

// Plain atomics have trivial destructors, so a worker still running while the process ends
// never meets a destroyed object here.
std::atomic<uint64_t> g_generation{0};  // CancelAll moves it on; older requests stop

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

void RunGet(const std::shared_ptr<WebRequestState>& state, const detail::WebSettings& settings, const std::string& agent,
            uint64_t generation) {
    const WebLimits& limits = settings.limits;
    const std::string& caFile = settings.caFile;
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
        curl_easy_setopt(curl, CURLOPT_USERAGENT, agent.c_str());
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

void GlobalInit() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

}  // namespace

namespace detail {

void Launch(const std::shared_ptr<WebRequestState>& state, std::function<void()> work) {
    Started();
    // Detached: a request still running at exit must not hold the program up.
    std::thread([state, work = std::move(work), token = OutsideWork::Begin()]() mutable {
        work();
        ImageDecoder::EndThread();
        Finish(*state);
        token.Release();
    }).detach();
}

}  // namespace detail

WebRequest WebClient::Get(const std::string& url) {
    GlobalInit();
    std::shared_ptr<WebRequestState> state = detail::NewRequest(url);
    if (!StartsWithHttps(url)) return detail::Refuse(state, "only https is allowed");
    // Everything the worker reads is its own copy, taken here: nothing of the program's that the
    // end of the process takes down.
    detail::Launch(state, [state, settings = detail::CurrentSettings(), agent = WebClient::userAgent(),
                           generation = g_generation.load()] { RunGet(state, settings, agent, generation); });
    return WebRequest(state);
}

void WebClient::CancelAll() { ++g_generation; }

bool WebClient::StopAll(double seconds) {
    CancelAll();
    // A transfer sees the cancel at its next progress call, which libcurl makes at least once a
    // second, whatever the connection is doing; a name lookup it is waiting for may take longer.
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (running() > 0 && std::chrono::steady_clock::now() < end) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return running() == 0;
}

}  // namespace engine
