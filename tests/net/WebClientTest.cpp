/*
 * Drives WebClient against servers on this machine whose handlers give good, broken, slow or
 * endless replies, then checks the body, the error text and the log. A test that needs the server
 * to be accepted hands its certificate to SetCaFile before calling Get. Requests run on a worker
 * in real time, so the tests wait by the wall clock, through Finish or a stepped world. Limits,
 * certificate file and program details are shared by the whole process, so the fixture sets them
 * around each test.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "engine/core/GameObject.h"
#include "engine/device/Device.h"
#include "engine/net/WebClient.h"
#include "tests/support/HttpsServer.h"
#include "tests/support/TestWorld.h"

using namespace engine;
using namespace std::chrono_literals;

namespace {

// Has nothing of its own; it gives the routine a component to run on.
struct Host : Component {};

// Waits on the wall clock: the worker runs in real time whatever the game clock does.
WebRequest Finish(WebRequest r, std::chrono::seconds limit = 20s) {
    // The deadline keeps a stuck request from hanging the run. The request comes back even when it
    // is not done, so callers check isDone. Copies share one state: the cancel test ignores the
    // returned copy and looks at its own.
    auto end = std::chrono::steady_clock::now() + limit;
    while (!r.isDone() && std::chrono::steady_clock::now() < end) std::this_thread::sleep_for(5ms);
    return r;
}

// Limits are reset both before and after, so a test that shortens them can't affect its neighbours
// in either direction. The title holds a space, which the user agent test relies on.
struct WebClientTest : ::testing::Test {
    void SetUp() override {
        WebClient::SetLimits({});
        Device::SetProgram({"puzzle", "Puz zle", "PuzzleData", "org.example.puzzle", "1.0"});
    }
    void TearDown() override {
        WebClient::SetLimits({});
        WebClient::SetCaFile("");
        Device::SetProgram({});
    }
};

}  // namespace

TEST_F(WebClientTest, ARoutineAwaitsTheBodyAndTheRequestNamesOnlyTheGame) {
    test::TestWorld world;
    test::HttpsServer server([](const std::string& target, test::HttpsConnection& out) {
        out.Respond(200, "hello " + target);
    });
    ASSERT_TRUE(server.ok());
    WebClient::SetCaFile(server.certificate().string());
    // A failed request gives an empty text, so a word of its own marks a routine that has not
    // finished.
    std::string body = "unset";
    Host* host = GameObject::Create("Host")->AddComponent<Host>();
    // The address and the pointer are parameters, not captures. Parameters are copied into the
    // coroutine's frame, while captures would go with the temporary lambda once StartRoutine
    // returns, before the routine resumes.
    host->StartRoutine([](std::string url, std::string* out) -> Routine {
        WebRequest www = WebClient::Get(url);
        co_await www;
        *out = www.text();
    }(server.base() + "/a?b=c", &body));
    // The request ends on the worker's time, not after a number of frames: wait on the wall clock.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // The condition also turns true when time runs out, so the check of body below tells the two
    // apart. The frame limit is so high that the clock decides, and the short sleep keeps the loop
    // from spinning.
    ASSERT_TRUE(world.StepUntil([&] {
        if (body != "unset") return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return std::chrono::steady_clock::now() > giveUp;
    }, 1 << 30));
    ASSERT_NE(body, "unset");
    EXPECT_EQ(body, "hello /a?b=c");
    ASSERT_EQ(server.requests().size(), 1u);
    const std::string request = server.requests()[0];
    EXPECT_NE(request.find("User-Agent: " + WebClient::userAgent() + "\r\n"), std::string::npos);
    // rfind from position 0 can match only at the very start, so this is a prefix test: "Puz zle"
    // must come out as "Puzzle" before the slash.
    EXPECT_EQ(WebClient::userAgent().rfind("Puzzle/", 0), 0u) << "the program's title, as one word";
    EXPECT_EQ(request.find("Cookie"), std::string::npos);
    EXPECT_EQ(world.Count(LogType::Error), 0);
}

// Each failure gives an empty body and one error line naming the host and the reason.
TEST_F(WebClientTest, FailuresGiveAnEmptyBodyAndOneErrorLineNamingHostAndReason) {
    WebLimits shortLimits;
    // The trickle sends one byte every 200 ms, about 5 a second against the 100 asked for, so it
    // should fail long before the total of 8 seconds.
    shortLimits.lowSpeedSeconds = 1;
    shortLimits.lowSpeedBytesPerSecond = 100;
    shortLimits.maxBodyBytes = 4096;
    shortLimits.totalSeconds = 8;
    struct Case {
        const char* name;
        std::string certificateHost;
        std::string path;
        const char* reason;  // a piece of the error text
    };
    // Reasons are matched as pieces of the error text, so a change in its wording breaks these
    // cases. The 500 bytes remaining are the 1000 declared less the 500 sent.
    const std::vector<Case> cases = {
        {"certificate for another host", "other.example", "/ok", "subject name"},
        {"redirect to http", "127.0.0.1", "/to-http", "redirect"},
        {"over the cap with a length", "127.0.0.1", "/big-declared", "larger than 4096 bytes"},
        {"over the cap without a length", "127.0.0.1", "/big-undeclared", "larger than 4096 bytes"},
        {"one byte now and then", "127.0.0.1", "/trickle", "too slow"},
        {"truncated body", "127.0.0.1", "/truncated", "500 bytes remaining"},
        {"server error status", "127.0.0.1", "/status500", "HTTP status 500"},
        {"too many redirects", "127.0.0.1", "/loop", "Maximum (3) redirects"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new world for each case, so that the error count starts at zero.
        test::TestWorld world;
        WebClient::SetLimits(shortLimits);
        test::HttpsServer server(
            [](const std::string& target, test::HttpsConnection& out) {
                const std::string big(8192, 'x');
                if (target == "/ok") {
                    out.Respond(200, "fine");
                } else if (target == "/to-http") {
                    // The new address leaves https, and the error must name the redirect, not a
                    // failed connection to port 1.
                    out.Respond(302, "", "Location: http://127.0.0.1:1/plain\r\n");
                } else if (target == "/loop") {
                    // Leads back to itself, so only the client's own limit ends the chain.
                    out.Respond(302, "", "Location: /loop\r\n");
                } else if (target == "/big-declared") {
                    out.Respond(200, big);
                } else if (target == "/big-undeclared") {
                    // Without a length the body runs until the connection closes, so the client
                    // has to count as it reads. Pieces of 1024 bytes reach 4096 with the fourth
                    // and pass it with the fifth.
                    out.Write("HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n");
                    for (int i = 0; i < 8 && out.Write(std::string(1024, 'y')); ++i) {}
                } else if (target == "/trickle") {
                    out.Write("HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\n");
                    // Write fails once the client has hung up, which ends the loop before its full
                    // 40 rounds of 200 ms, or 8 seconds.
                    for (int i = 0; i < 40 && out.Write("z"); ++i) std::this_thread::sleep_for(200ms);
                } else if (target == "/truncated") {
                    out.Write("HTTP/1.1 200 OK\r\nContent-Length: 1000\r\n\r\n" + std::string(500, 't'));
                } else if (target == "/status500") {
                    out.Respond(500, "sorry");
                }
            },
            c.certificateHost);
        ASSERT_TRUE(server.ok());
        WebClient::SetCaFile(server.certificate().string());
        WebRequest r = Finish(WebClient::Get(server.base() + c.path));
        ASSERT_TRUE(r.isDone());
        EXPECT_EQ(r.text(), "");
        EXPECT_NE(r.error().find("127.0.0.1:" + std::to_string(server.port())), std::string::npos) << r.error();
        EXPECT_NE(r.error().find(c.reason), std::string::npos) << r.error();
        r.await_resume();  // what a routine does when it resumes
        // Resuming again must not log again; the count below stays at 1.
        r.await_resume();
        EXPECT_EQ(world.Count(LogType::Error), 1);
        // Together with the total of one, this shows that the single error line is the one
        // carrying the request's error.
        EXPECT_EQ(world.Count(LogType::Error, r.error()), 1);
    }
}

TEST_F(WebClientTest, OnlyHttpsIsSpokenAndTheSystemBundleDoesNotTrustATestCertificate) {
    // SetCaFile is not called in this test, so the client has no reason to accept the server's
    // certificate.
    test::HttpsServer server([](const std::string&, test::HttpsConnection& out) { out.Respond(200, "fine"); });
    ASSERT_TRUE(server.ok());
    // Sent to the port of a running server, so the error can't stem from a refused connection.
    WebRequest plain = Finish(WebClient::Get("http://127.0.0.1:" + std::to_string(server.port()) + "/"));
    EXPECT_NE(plain.error().find("only https"), std::string::npos);
    WebRequest untrusted = Finish(WebClient::Get(server.base() + "/"));
    EXPECT_EQ(untrusted.text(), "");
    EXPECT_FALSE(untrusted.error().empty());
    EXPECT_TRUE(server.targets().empty());  // nothing was asked of a server that is not trusted
}

TEST_F(WebClientTest, CancelAllStopsARunningRequestAtOnce) {
    test::HttpsServer server([](const std::string&, test::HttpsConnection& out) {
        out.Write("HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\n");
        // The full reply would take 10 seconds, so an end within 3 seconds comes from the cancel.
        for (int i = 0; i < 100 && out.Write("z"); ++i) std::this_thread::sleep_for(100ms);
    });
    ASSERT_TRUE(server.ok());
    WebClient::SetCaFile(server.certificate().string());
    WebRequest r = WebClient::Get(server.base() + "/slow");
    // Gives the request time to get under way, so that a running one is cancelled.
    std::this_thread::sleep_for(300ms);
    const auto start = std::chrono::steady_clock::now();
    WebClient::CancelAll();
    Finish(r, 5s);
    EXPECT_TRUE(r.isDone());
    EXPECT_LT(std::chrono::steady_clock::now() - start, 3s);
    EXPECT_NE(r.error().find("cancelled"), std::string::npos);
}

// The end of the program stops requests stuck in connect or in the handshake within a second or
// so, before the process takes down the libraries their workers use.
TEST_F(WebClientTest, StopAllEndsRequestsStuckInConnectOrInTheHandshake) {
    // The second round calls Get after a StopAll, so the client must take new requests again.
    for (bool filled : {false, true}) {
        SCOPED_TRACE(filled ? "stuck in connect" : "stuck in the handshake");
        test::StalledListener stalled(filled);
        ASSERT_TRUE(stalled.ok());
        WebRequest r = WebClient::Get("https://127.0.0.1:" + std::to_string(stalled.port()) + "/x");
        std::this_thread::sleep_for(300ms);
        // Shows that the request is still stuck and has not failed by itself, which would leave
        // StopAll nothing to end.
        EXPECT_FALSE(r.isDone());
        const auto start = std::chrono::steady_clock::now();
        EXPECT_TRUE(WebClient::StopAll(5.0));
        EXPECT_LT(std::chrono::steady_clock::now() - start, 3s);
        EXPECT_EQ(WebClient::running(), 0);
        EXPECT_NE(r.error().find("cancelled"), std::string::npos) << r.error();
    }
}

// The host goes into a URL as it stands, so nothing that could change the rest of it is taken.
TEST(WebClientHostTest, OnlyAPlainHostAndPortIsTaken) {
    // The port may be left out, and an IPv6 address stands in brackets.
    for (const char* good : {"promo.example.org", "127.0.0.1:8443", "localhost", "[::1]:443", "a-b.c9.example:1"})
        EXPECT_TRUE(WebClient::IsValidHostAndPort(good)) << good;
    // Ports run from 1 to 65535, so 0 and 65536 lie just outside. A slash, question mark, hash or
    // at sign would start another part of the URL, and brackets must be closed, filled and
    // followed by nothing but a port.
    for (const char* bad : {"", ":8443", "host:", "host:0", "host:65536", "host:12a", "evil.example/path", "user@host",
                            "host?x=1", "host#f", "ho st", "-host", "[::1", "[]:1", "[::1]x", "host:8443/x"})
        EXPECT_FALSE(WebClient::IsValidHostAndPort(bad)) << bad;
}
