#pragma once
// A small HTTPS server for tests, on 127.0.0.1 and a free port, with a self-signed certificate
// made at start (openssl). Each connection gets its own thread; the handler sees the request's
// target ("/path?query") and writes whatever bytes it likes, in whatever pieces and pauses it
// likes, so tests can send hostile answers a well-behaved server library never would.
#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace engine::test {

class HttpsConnection {
public:
    virtual ~HttpsConnection() = default;
    // False once the peer has gone or the server stops.
    virtual bool Write(const std::string& bytes) = 0;
    // A complete answer with Content-Length.
    bool Respond(int status, const std::string& body, const std::string& extraHeaders = "");
    virtual bool stopping() const = 0;
};

class HttpsServer {
public:
    using Handler = std::function<void(const std::string& target, HttpsConnection& out)>;

    // The certificate names `certificateHost` (a DNS name or an IP address) and nothing else.
    explicit HttpsServer(Handler handler, std::string certificateHost = "127.0.0.1");
    ~HttpsServer();

    bool ok() const { return _port != 0; }
    int port() const { return _port; }
    std::string base() const { return "https://127.0.0.1:" + std::to_string(_port); }
    // The certificate, to trust as the CA bundle.
    const std::filesystem::path& certificate() const { return _cert; }
    std::vector<std::string> targets() const;
    // Every request as received: request line and headers.
    std::vector<std::string> requests() const;

private:
    void AcceptLoop();
    void Serve(int fd);

    Handler _handler;
    std::filesystem::path _dir, _cert, _key;
    void* _ctx = nullptr;
    int _listen = -1;
    int _port = 0;
    std::atomic<bool> _stop{false};
    std::thread _acceptThread;
    std::mutex _mutex;
    std::vector<std::thread> _connections;
    std::vector<std::string> _targets;
    std::vector<std::string> _requests;
};

// A port on 127.0.0.1 that never answers: it listens but never accepts. Unfilled, a connection
// to it completes (the system queues it) and then hears nothing, stuck in the TLS handshake;
// filled, its queue is full and the system drops every further connection's first packet, so a
// client stays stuck in connect.
class StalledListener {
public:
    explicit StalledListener(bool filled);
    ~StalledListener();
    bool ok() const { return _port != 0; }
    int port() const { return _port; }

private:
    int _listen = -1;
    int _port = 0;
    std::vector<int> _held;
};

// Makes a self-signed certificate and key for `host` in `dir`; false if openssl failed.
bool MakeCertificate(const std::filesystem::path& dir, const std::string& host);

}  // namespace engine::test
