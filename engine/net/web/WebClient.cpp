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

#include <cstdlib>
#include <map>
#include <vector>

#include "engine/device/Log.h"
#include "engine/net/WebClient.h"
#include "engine/net/WebClientCommon.h"

extern "C" {
// In web/library_shadowmatch.js.
void sm_web_fetch(int id, const char* url, double maxBytes, double connectMs, double totalMs, double lowBytes,
                  double lowMs);
void sm_web_fetch_abort(int id);
}

namespace engine {

namespace {

using detail::WebRequestState;

int g_nextId = 1;
std::map<int, std::shared_ptr<WebRequestState>>& Running() {
    static std::map<int, std::shared_ptr<WebRequestState>> running;
    return running;
}

}  // namespace

namespace detail {

// No threads: the work is done at once (a picture file is in the page's memory).
void Launch(const std::shared_ptr<WebRequestState>& state, std::function<void()> work) {
    Started();
    work();
    Finish(*state);
}

}  // namespace detail

WebRequest WebClient::Get(const std::string& url) {
    std::shared_ptr<WebRequestState> state = detail::NewRequest(url);
    if (!detail::StartsWithHttps(url)) return detail::Refuse(state, "only https is allowed");
    const detail::WebSettings settings = detail::CurrentSettings();
    if (!settings.caFile.empty()) {
        static bool said = false;
        if (!said) Log::Info("WebClient: the browser verifies servers against its own certificates");
        said = true;
    }
    const int id = g_nextId++;
    Running()[id] = state;
    detail::Started();
    const WebLimits& l = settings.limits;
    sm_web_fetch(id, url.c_str(), static_cast<double>(l.maxBodyBytes), l.connectTimeoutSeconds * 1000.0,
                 l.totalSeconds * 1000.0, static_cast<double>(l.lowSpeedBytesPerSecond), l.lowSpeedSeconds * 1000.0);
    return WebRequest(state);
}

void WebClient::CancelAll() {
    // Each abort answers through sm_web_fetch_done, which takes the request off the list.
    std::vector<int> ids;
    for (auto& [id, state] : Running()) ids.push_back(id);
    for (int id : ids) sm_web_fetch_abort(id);
}

bool WebClient::StopAll(double) {
    // The page's fetches run on the page's own loop, which nothing here can wait for; aborted,
    // they answer into a list that lives with the page.
    CancelAll();
    return true;
}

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
    engine::detail::Finish(*state);
}
