#pragma once
// What the desktop web client (libcurl, worker threads) and the browser's (the page's fetch)
// share: the state of one request, the settings it starts with, how a request counts as running
// and ends, a picture file's reading, and the small text helpers of their messages. Each
// platform's file keeps only its Get, its CancelAll and Launch (how a request's work runs).
#include <atomic>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "engine/io/ImageDecoder.h"
#include "engine/io/Texture.h"
#include "engine/net/WebClient.h"

namespace engine::detail {

// Written by whatever does the request's work until `done` is set (release), read by the main
// thread after it has seen `done` (acquire). Nothing is touched by both at once.
struct WebRequestState {
    std::string url;
    std::string host;  // for messages
    std::string body;
    std::string error;
    SurfacePtr surface;  // picture requests: decoded by the work
    std::shared_ptr<Texture> texture;  // made from it on the main thread when first asked
    std::string textureName;
    std::string decodeError;
    bool errorLogged = false;
    bool overCap = false;  // the body went over the cap (the desktop's transfer notes it)
    std::atomic<bool> done{false};
    std::atomic<bool> cancelled{false};
};

// A request for this URL (its host noted for messages), not started.
std::shared_ptr<WebRequestState> NewRequest(const std::string& url);
// A request refused before it started: ended at once with "host: reason".
WebRequest Refuse(const std::shared_ptr<WebRequestState>& state, const std::string& reason);

// The settings a request starts with.
struct WebSettings {
    std::string caFile;
    WebLimits limits;
};
WebSettings CurrentSettings();

// A request counts as running from Started until Finish, which publishes its results.
void Started();
void Finish(WebRequestState& state);
// Runs a request's work (Started, work, Finish): on a worker thread of its own on the desktop, at
// once in the browser. Defined by each platform's file.
void Launch(const std::shared_ptr<WebRequestState>& state, std::function<void()> work);

// Reads a picture file of at most cap bytes and decodes it into the state (GetTexture's work).
void ReadPicture(WebRequestState& state, const std::filesystem::path& file, size_t cap);

// The host (and port) of a URL, without any user part; "(no host)" when it has none.
std::string HostOf(const std::string& url);
// Whether the URL's scheme is https, in any case.
bool StartsWithHttps(const std::string& url);
// A byte count for a message: whole MiB as such, otherwise in bytes.
std::string SizeText(size_t bytes);

}  // namespace engine::detail
