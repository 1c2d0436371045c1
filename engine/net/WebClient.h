#pragma once
// WebClient carries out the game's web requests: HTTPS GETs (libcurl) and local picture files,
// each on a worker thread of its own, polled from routines:
//
//   engine::WebRequest www = engine::WebClient::Get(url);
//   co_await www;                       // resumed with the routines once the request has ended
//   if (www.error().empty()) Use(www.text());
//
// Only https is spoken, redirects included (at most 3, never to http); the peer's certificate and
// host name are always verified, against the system's CA bundle unless SetCaFile names another.
// A request that fails for any reason ends with an empty body and an error text that names the
// host and the reason; that text goes to the log once, when the awaiting routine resumes. No
// cookies are kept and nothing identifies the player: the User-Agent names the game and its
// version only. The request state is shared between the worker and the handle, so a handle can be
// dropped at any time; StopAll (at exit) tells every worker to stop and gives them a moment to.
#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/io/Texture.h"
#include "engine/time/Routine.h"

namespace engine {

struct WebLimits {
    long connectTimeoutSeconds = 15;
    long lowSpeedBytesPerSecond = 100;  // below this rate for lowSpeedSeconds: aborted
    long lowSpeedSeconds = 30;
    long totalSeconds = 60;
    size_t maxBodyBytes = size_t{16} << 20;
    long maxRedirects = 3;
};

namespace detail {
struct WebRequestState;
}

// A handle on one request: copyable, awaitable by a routine, readable once done.
class WebRequest : public RoutineAwaitable {
public:
    WebRequest() = default;
    explicit WebRequest(std::shared_ptr<detail::WebRequestState> state) : _state(std::move(state)) {}

    bool isDone() const;
    // The body text; empty until done and on any failure.
    const std::string& text() const;
    // Empty on success; "host: reason" on failure.
    const std::string& error() const;
    // Picture requests: the decoded picture (made on the main thread when first asked), else null.
    std::shared_ptr<Texture> texture() const;

    bool await_ready() const noexcept;
    void await_suspend(Routine::Handle h) const;
    void await_resume() const;

private:
    std::shared_ptr<detail::WebRequestState> _state;
};

class WebClient {
public:
    // Starts an HTTPS GET at once. A URL that is not https fails without a connection.
    static WebRequest Get(const std::string& url);
    // Reads a picture file and decodes it (PNG or JPEG, size checked before decoding) on a worker;
    // texture() then gives the picture.
    static WebRequest GetTexture(const std::filesystem::path& file);

    // The CA bundle to verify servers against; empty: the system's.
    static void SetCaFile(std::string path);
    // Why the file cannot serve as a CA bundle (empty when it can): it must be a regular file of
    // at most 16 MiB holding at least one certificate in PEM form, each of them Base64 of a DER
    // sequence.
    static std::string CaFileProblem(const std::filesystem::path& file);
    static const std::string& caFile();
    static void SetLimits(const WebLimits& limits);  // tests shorten them
    static const WebLimits& limits();
    // The program's title and version ("ShadowMatch/0.1").
    static std::string userAgent();
    // A plain host name, IPv4 address or bracketed IPv6 address, with an optional port: nothing
    // that could change the rest of a URL it is put into.
    static bool IsValidHostAndPort(const std::string& host);

    // Asks every running request to stop. Returns at once.
    static void CancelAll();
    // Asks every running request to stop and waits up to `seconds` for their workers to end
    // (the end of the program: a worker left running would meet the libraries it uses, TLS and
    // the C++ runtime, being taken down). True when none runs any more.
    static bool StopAll(double seconds);
    // Requests whose worker has not finished yet.
    static int running();
};

}  // namespace engine
