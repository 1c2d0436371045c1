/*
 * Runs a small HTTPS server on the loopback interface with a certificate made at start-up, and
 * passes each request's target to a handler given by the test. One thread accepts connections and
 * starts another for each of them; they share the request records and the thread list under one
 * mutex and watch one stop flag. Shutdown depends on order: the flag, the accept thread, the
 * connection threads, and only then the socket and TLS context they use. A separate listener never
 * accepts, for tests of clients that get stuck.
 */
#include "tests/support/HttpsServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <cstring>

namespace engine::test {

namespace {

// Tells servers of one process apart, as the process id does between processes: process 120 gets
// sm-https-120-0, then sm-https-120-1.
std::atomic<int> g_serial{0};

class Connection : public HttpsConnection {
public:
    Connection(SSL* ssl, const std::atomic<bool>& stop) : _ssl(ssl), _stop(stop) {}
    bool Write(const std::string& bytes) override {
        if (_stop || _broken) return false;
        size_t done = 0;
        while (done < bytes.size()) {
            int n = SSL_write(_ssl, bytes.data() + done, static_cast<int>(bytes.size() - done));
            // The first failure is remembered, so later writes return false without using the
            // session again.
            if (n <= 0) {
                _broken = true;
                return false;
            }
            done += static_cast<size_t>(n);
        }
        return true;
    }
    // A handler that waits or streams should poll this, because the server's destructor joins its
    // thread and is held up until it returns.
    bool stopping() const override { return _stop || _broken; }

private:
    // Borrowed: Serve frees it after the handler returns, so a connection must not be kept beyond
    // that call.
    SSL* _ssl;
    const std::atomic<bool>& _stop;
    bool _broken = false;
};

}  // namespace

bool HttpsConnection::Respond(int status, const std::string& body, const std::string& extraHeaders) {
    // Each extra header must end with its own line break, since the blank line that closes the
    // head follows directly.
    std::string head = "HTTP/1.1 " + std::to_string(status) + " X\r\nContent-Length: " + std::to_string(body.size()) +
                       "\r\nConnection: close\r\n" + extraHeaders + "\r\n";
    return Write(head + body);
}

bool MakeCertificate(const std::filesystem::path& dir, const std::string& host) {
    // TLS clients match a numeric address against an IP entry and a name against a DNS entry;
    // localhost becomes DNS:localhost.
    const bool ip = host.find_first_not_of("0123456789.") == std::string::npos;
    std::string san = (ip ? "IP:" : "DNS:") + host;
    std::string cmd = "openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj /CN=" + host +
                      " -addext subjectAltName=" + san + " -keyout '" + (dir / "key.pem").string() +
                      "' -out '" + (dir / "cert.pem").string() + "' >/dev/null 2>&1";
    return std::system(cmd.c_str()) == 0;
}

HttpsServer::HttpsServer(Handler handler, std::string certificateHost) : _handler(std::move(handler)) {
    _dir = std::filesystem::temp_directory_path() /
           ("sm-https-" + std::to_string(::getpid()) + "-" + std::to_string(g_serial++));
    std::filesystem::create_directories(_dir);
    // A client that hangs up mid-answer must fail the write, not end the test program.
    std::signal(SIGPIPE, SIG_IGN);
    _cert = _dir / "cert.pem";
    _key = _dir / "key.pem";
    // This and the later early returns leave the server without an accept thread, which the
    // destructor allows for.
    if (!MakeCertificate(_dir, certificateHost)) return;

    SSL_CTX* ctx = SSL_CTX_new(TLS_server_method());
    if (!ctx || SSL_CTX_use_certificate_file(ctx, _cert.c_str(), SSL_FILETYPE_PEM) != 1 ||
        SSL_CTX_use_PrivateKey_file(ctx, _key.c_str(), SSL_FILETYPE_PEM) != 1) {
        if (ctx) SSL_CTX_free(ctx);
        return;
    }
    _ctx = ctx;
    _listen = ::socket(AF_INET, SOCK_STREAM, 0);
    int one = 1;
    ::setsockopt(_listen, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system pick a free port, which getsockname reads back below.
    addr.sin_port = 0;
    if (::bind(_listen, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(_listen, 16) != 0) return;
    socklen_t len = sizeof addr;
    ::getsockname(_listen, reinterpret_cast<sockaddr*>(&addr), &len);
    _port = ntohs(addr.sin_port);
    // Started last, because the loop uses the socket and the context as soon as it runs.
    _acceptThread = std::thread([this] { AcceptLoop(); });
}

HttpsServer::~HttpsServer() {
    _stop = true;
    // Joined first, so that no connection thread can be added once the list is taken.
    if (_acceptThread.joinable()) _acceptThread.join();
    std::vector<std::thread> connections;
    {
        // The list is swapped out and joined without the lock, because Serve takes the same mutex
        // and joining under it could deadlock.
        std::lock_guard lock(_mutex);
        connections.swap(_connections);
    }
    for (auto& t : connections) t.join();
    if (_listen >= 0) ::close(_listen);
    if (_ctx) SSL_CTX_free(static_cast<SSL_CTX*>(_ctx));
    std::error_code ec;
    std::filesystem::remove_all(_dir, ec);
}

std::vector<std::string> HttpsServer::targets() const {
    std::lock_guard lock(const_cast<std::mutex&>(_mutex));
    return _targets;
}

std::vector<std::string> HttpsServer::requests() const {
    std::lock_guard lock(const_cast<std::mutex&>(_mutex));
    return _requests;
}

void HttpsServer::AcceptLoop() {
    while (!_stop) {
        pollfd p{_listen, POLLIN, 0};
        // The 50 ms limit brings the loop back to the stop flag even when no client comes; a
        // blocking accept would hang the destructor.
        if (::poll(&p, 1, 50) <= 0) continue;
        int fd = ::accept(_listen, nullptr, nullptr);
        if (fd < 0) continue;
        std::lock_guard lock(_mutex);
        _connections.emplace_back([this, fd] { Serve(fd); });
    }
}

void HttpsServer::Serve(int fd) {
    // Limits each blocking read and write to two seconds, so a silent client cannot hold its
    // thread, and with it the destructor, for ever.
    timeval tv{2, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
    SSL* ssl = SSL_new(static_cast<SSL_CTX*>(_ctx));
    SSL_set_fd(ssl, fd);
    if (SSL_accept(ssl) == 1) {
        std::string request;
        char buf[4096];
        // Stops at the blank line after the headers or at 64 KiB. A body is not waited for, though
        // bytes that came along stay in the record.
        while (request.find("\r\n\r\n") == std::string::npos && request.size() < 65536) {
            int n = SSL_read(ssl, buf, sizeof buf);
            if (n <= 0) break;
            request.append(buf, static_cast<size_t>(n));
        }
        // The target lies between the first two spaces: "GET /a?b=1 HTTP/1.1" gives "/a?b=1".
        // Without two spaces nothing is recorded and the handler is not called.
        size_t sp1 = request.find(' ');
        size_t sp2 = sp1 == std::string::npos ? std::string::npos : request.find(' ', sp1 + 1);
        if (sp2 != std::string::npos) {
            std::string target = request.substr(sp1 + 1, sp2 - sp1 - 1);
            {
                // Recorded before the handler answers, so a client that has its reply finds the
                // request listed. The lock ends before the handler, which may be slow.
                std::lock_guard lock(_mutex);
                _targets.push_back(target);
                _requests.push_back(request);
            }
            Connection out(ssl, _stop);
            _handler(target, out);
            // OpenSSL does not allow a shutdown after a fatal error on the session, so a broken
            // connection is just freed.
            if (!out.stopping()) SSL_shutdown(ssl);
        }
    }
    SSL_free(ssl);
    ::close(fd);
}

StalledListener::StalledListener(bool filled) {
    _listen = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof addr;
    if (_listen < 0 || ::bind(_listen, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(_listen, 0) != 0 ||
        ::getsockname(_listen, reinterpret_cast<sockaddr*>(&addr), &size) != 0)
        return;
    if (filled) {
        // A queue of length 0 takes one connection; a few more make sure it is full.
        for (int i = 0; i < 3; ++i) {
            // Non-blocking, since a connect to a full queue would otherwise wait. The sockets stay
            // open until the destructor to keep the queue full.
            int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
            (void)::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
            _held.push_back(fd);
        }
        // Gives the connections time to reach the queue before a test uses the port.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    _port = ntohs(addr.sin_port);
}

StalledListener::~StalledListener() {
    for (int fd : _held) ::close(fd);
    if (_listen >= 0) ::close(_listen);
}

}  // namespace engine::test
