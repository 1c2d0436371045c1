// The game against the local promotion server of tools/: the first run caches what the server
// sends and shows its more-games picture; a second run, with the server gone, starts from the
// cache and plays on.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <regex>
#include <string>
#include <thread>

#include <nlohmann/json.hpp>

#include "tests/support/HttpsServer.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

fs::path Scratch(const std::string& name) {
    fs::path dir = fs::temp_directory_path() / ("sm-promo-program-" + std::to_string(::getpid()) + "-" + name);
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

std::string Slurp(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), {});
}

// A child process with its output in a file; killed at the end of the test if still running.
struct Child {
    pid_t pid = -1;
    fs::path output;
    Child(const std::string& command, fs::path out) : output(std::move(out)) {
        pid = fork();
        if (pid == 0) {
            setpgid(0, 0);
            execl("/bin/sh", "sh", "-c", ("exec " + command + " >" + output.string() + " 2>&1").c_str(), nullptr);
            _exit(127);
        }
    }
    ~Child() { Stop(); }
    void Stop() {
        if (pid <= 0) return;
        kill(-pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        pid = -1;
    }
    template <class F>
    bool WaitFor(F&& done, std::chrono::seconds limit) {
        auto end = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < end) {
            if (done()) return true;
            std::this_thread::sleep_for(50ms);
        }
        return done();
    }
};

std::string ButtonPicture(const fs::path& dump) {
    auto json = nlohmann::json::parse(Slurp(dump), nullptr, false);
    if (json.is_discarded()) return "(no dump)";
    for (auto& o : json["objects"])
        if (o.value("path", "") == "Canvas/MoreGamesButton") return o.value("overrideSprite", "(none)");
    return "(no button)";
}

// Runs the game in the menu until `ready`, then asks for the object tree (SIGUSR1).
std::string RunAndDump(const std::string& extra, const fs::path& dir, const std::string& name,
                       const std::function<bool()>& ready) {
    const fs::path dump = dir / (name + ".json");
    Child game(std::string("env SDL_AUDIODRIVER=dummy ") + SM_BINARY_DIR + "/shadowmatch --headless --assets " + SM_SOURCE_DIR +
                   "/assets --seconds 100000 --data-dir " + (dir / "data").string() + " --dump-ui " + dump.string() + " " + extra,
               dir / (name + ".log"));
    EXPECT_TRUE(game.WaitFor(ready, 60s)) << Slurp(dir / (name + ".log"));
    std::this_thread::sleep_for(300ms);  // a few frames for the button to follow
    kill(game.pid, SIGUSR1);  // the shell has become the program
    EXPECT_TRUE(game.WaitFor([&] { return fs::exists(dump) && fs::file_size(dump) > 0; }, 20s));
    std::this_thread::sleep_for(200ms);
    game.Stop();
    return ButtonPicture(dump);
}

}  // namespace

TEST(PromotionProgramTest, TheGameCachesTheServersPromotionsAndStartsFromThemWithoutIt) {
    const fs::path dir = Scratch("cache");
    const fs::path data = dir / "data";
    Child server(std::string("python3 ") + SM_SOURCE_DIR + "/tools/promo_server --demo --port 0 --dir " + (dir / "cert").string(),
                 dir / "server.log");
    std::smatch m;
    std::string serverLog;
    const std::regex listening("listening on 127\\.0\\.0\\.1:([0-9]+)");
    ASSERT_TRUE(server.WaitFor([&] { serverLog = Slurp(dir / "server.log"); return std::regex_search(serverLog, m, listening); }, 60s))
        << serverLog;
    const std::string promo = "--promo-host 127.0.0.1:" + m[1].str() + " --ca-file " + (dir / "cert" / "cert.pem").string();

    auto cached = [&] {
        return fs::exists(data / "mg_topBanner") && fs::exists(data / "mg_moreGame") && fs::exists(data / "mg_interstitial");
    };
    EXPECT_EQ(RunAndDump(promo, dir, "first", cached), "promotion:image");
    ASSERT_TRUE(cached());
    const std::string logged = Slurp(dir / "server.log");
    EXPECT_NE(logged.find("request /tamselBanner/ query game="), std::string::npos) << logged;
    EXPECT_NE(logged.find("&smallBanner=&Interstitial=&image="), std::string::npos) << logged;
    const std::string first = Slurp(dir / "first.log");
    EXPECT_EQ(first.find("[error]"), std::string::npos) << first;
    EXPECT_EQ(first.find("[exception]"), std::string::npos) << first;

    // The server goes; the next launch starts from the cache and sends the links it holds.
    server.Stop();
    const std::string banner = Slurp(data / "mg_topBanner");
    RunAndDump(promo, dir, "second", [&] { return Slurp(dir / "second.log").find("MoreGame request: ") != std::string::npos; });
    const std::string second = Slurp(dir / "second.log");
    EXPECT_NE(second.find("[error] WebClient: 127.0.0.1:"), std::string::npos) << second;  // the server is gone
    EXPECT_EQ(second.find("Image not found"), std::string::npos) << second;
    EXPECT_EQ(second.find("[exception]"), std::string::npos) << second;
    EXPECT_EQ(Slurp(data / "mg_topBanner"), banner);
}

namespace {
// Starts tools/promo_server with the answer made by make_promo_feed from `feedArgs` (none: the
// answer.plist already in `dir`); the options that point the game at it, or "" when it did not
// come up.
std::string StartServer(std::unique_ptr<Child>& server, const fs::path& dir, const std::string& feedArgs) {
    const std::string tools = std::string(SM_SOURCE_DIR) + "/tools/";
    if (!feedArgs.empty() &&
        std::system(("python3 " + tools + "make_promo_feed " + feedArgs + " -o " + (dir / "answer.plist").string()).c_str()) != 0)
        return "";
    server = std::make_unique<Child>("python3 " + tools + "promo_server --answer " + (dir / "answer.plist").string() +
                                         " --port 0 --dir " + (dir / "cert").string(),
                                     dir / "server.log");
    std::smatch m;
    std::string log;
    const std::regex listening("listening on 127\\.0\\.0\\.1:([0-9]+)");
    if (!server->WaitFor([&] { log = Slurp(dir / "server.log"); return std::regex_search(log, m, listening); }, 60s)) return "";
    return "--promo-host 127.0.0.1:" + m[1].str() + " --ca-file " + (dir / "cert" / "cert.pem").string();
}

// A PNG of random pixels, which no compression makes small.
void NoisePicture(const fs::path& file, int side) {
    const std::string script =
        "import random,struct,sys,zlib\n"
        "w=h=" + std::to_string(side) + "\n"
        "random.seed(3)\n"
        "raw=b''.join(b'\\x00'+random.randbytes(w*3) for _ in range(h))\n"
        "chunk=lambda t,d:struct.pack('>I',len(d))+t+d+struct.pack('>I',zlib.crc32(t+d))\n"
        "open(sys.argv[1],'wb').write(b'\\x89PNG\\r\\n\\x1a\\n'+chunk(b'IHDR',struct.pack('>IIBBBBB',w,h,8,2,0,0,0))"
        "+chunk(b'IDAT',zlib.compress(raw,9))+chunk(b'IEND',b''))\n";
    std::ofstream(file.parent_path() / "noise.py") << script;
    if (std::system(("python3 " + (file.parent_path() / "noise.py").string() + " " + file.string()).c_str()) != 0) ADD_FAILURE();
}
}  // namespace

// Under a file-size limit the cache write of a large picture ended the game by SIGXFSZ, with no
// message and a partial temporary file: now the write fails, is said once, and the game plays on.
TEST(PromotionProgramTest, AFileSizeLimitFailsTheCacheWriteInsteadOfEndingTheGame) {
    const fs::path dir = Scratch("fsize");
    NoisePicture(dir / "noise.png", 300);  // some 270 KB
    ASSERT_GT(fs::file_size(dir / "noise.png"), 200u << 10);
    std::unique_ptr<Child> server;
    const std::string promo = StartServer(server, dir, "--interstitial " + (dir / "noise.png").string() +
                                                           " --interstitial-link https://own.example/full");
    ASSERT_FALSE(promo.empty()) << Slurp(dir / "server.log");
    Child game("sh -c 'ulimit -f 128; exec env SDL_AUDIODRIVER=dummy " + std::string(SM_BINARY_DIR) + "/shadowmatch --headless --assets " +
                   SM_SOURCE_DIR + "/assets --seconds 100000 --data-dir " + (dir / "data").string() + " " + promo + "'",
               dir / "game.log");
    const bool said = game.WaitFor([&] { return Slurp(dir / "game.log").find("Err: not save banner mg_interstitial") != std::string::npos; }, 60s);
    std::this_thread::sleep_for(500ms);
    int status = 0;
    const pid_t ended = waitpid(game.pid, &status, WNOHANG);
    const std::string log = Slurp(dir / "game.log");
    EXPECT_TRUE(said) << log;
    EXPECT_EQ(ended, 0) << "the game ended" << (WIFSIGNALED(status) ? " by signal " + std::to_string(WTERMSIG(status)) : "") << "\n" << log;
    if (ended != 0) game.pid = -1;
    EXPECT_NE(log.find("File too large"), std::string::npos) << log;
    EXPECT_FALSE(fs::exists(dir / "data" / "mg_interstitial"));
    for (auto& entry : fs::directory_iterator(dir / "data"))
        EXPECT_EQ(entry.path().filename().string().find("mg_interstitial."), std::string::npos) << entry.path();
}

// Runs with --promo-host on a host whose connection neither answers nor fails ended in a crash:
// the program ends here with its request stuck in connect, and in the handshake, and must end
// cleanly and at once (the sanitizer build runs this too, where anything used after it was
// taken down is reported).
TEST(PromotionProgramTest, TheProgramEndsCleanlyWithARequestStuckInConnect) {
    const fs::path dir = Scratch("stuck");
    for (bool filled : {true, false}) {
        engine::test::StalledListener stalled(filled);
        ASSERT_TRUE(stalled.ok());
        for (int run = 0; run < 3; ++run) {
            const fs::path log = dir / ("run" + std::to_string(filled) + std::to_string(run) + ".log");
            const auto start = std::chrono::steady_clock::now();
            const int status = std::system((std::string("SDL_AUDIODRIVER=dummy ") + SM_BINARY_DIR + "/shadowmatch --headless --assets " +
                                            SM_SOURCE_DIR + "/assets --seconds 2 --data-dir " + (dir / "data").string() +
                                            " --promo-host 127.0.0.1:" + std::to_string(stalled.port()) + " >" + log.string() + " 2>&1")
                                               .c_str());
            const std::string out = Slurp(log);
            SCOPED_TRACE((filled ? "connect, run " : "handshake, run ") + std::to_string(run) + "\n" + out);
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
            EXPECT_NE(out.find("StartLoad"), std::string::npos);
            EXPECT_EQ(out.find("MoreGame request: "), std::string::npos) << "the request was still running";
            EXPECT_EQ(out.find("Sanitizer"), std::string::npos);
            EXPECT_EQ(out.find("runtime error"), std::string::npos);
            EXPECT_LT(std::chrono::steady_clock::now() - start, 30s);
        }
    }
}

// 200,000 arrays behind an attribute holding "/>" looked empty to the nesting check, which cut
// tags at the first '>', while the property-list library opened each: the worker crashed freeing
// them, at every launch, since each launch asks again. Now the answer is refused at its parse.
TEST(PromotionProgramTest, AnAnswerNestedBehindAttributesIsRefusedAndTheGamePlaysOn) {
    const fs::path dir = Scratch("attributes");
    {
        std::ofstream answer(dir / "answer.plist");
        answer << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict><key>a</key>";
        for (int i = 0; i < 200000; ++i) answer << "<array a=\"/>\">";
    }
    std::unique_ptr<Child> server;
    const std::string promo = StartServer(server, dir, "");
    ASSERT_FALSE(promo.empty()) << Slurp(dir / "server.log");
    for (int launch = 0; launch < 2; ++launch) {
        const fs::path log = dir / ("game" + std::to_string(launch) + ".log");
        Child game(std::string("env SDL_AUDIODRIVER=dummy ") + SM_BINARY_DIR + "/shadowmatch --headless --assets " + SM_SOURCE_DIR +
                       "/assets --seconds 100000 --data-dir " + (dir / "data").string() + " " + promo,
                   log);
        EXPECT_TRUE(game.WaitFor([&] { return Slurp(log).find("[exception]") != std::string::npos; }, 60s)) << Slurp(log);
        std::this_thread::sleep_for(300ms);
        int status = 0;
        EXPECT_EQ(waitpid(game.pid, &status, WNOHANG), 0) << "the game ended\n" << Slurp(log);
        EXPECT_NE(Slurp(log).find("plist: an attribute value holding a quote, '<' or '>' in <array>"), std::string::npos) << Slurp(log);
    }
}

namespace {
// A headless run of `seconds` of game time; its wall time in seconds, or -1 when it failed.
double HeadlessRun(const std::string& extra, const fs::path& data, double seconds, const fs::path& log) {
    const std::string command = std::string("SDL_AUDIODRIVER=dummy ") + SM_BINARY_DIR + "/shadowmatch --headless --assets " +
                                SM_SOURCE_DIR + "/assets --seconds " + std::to_string(seconds) + " --data-dir " +
                                data.string() + " " + extra + " >" + log.string() + " 2>&1";
    const auto start = std::chrono::steady_clock::now();
    const int status = std::system(command.c_str());
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? wall : -1;
}
}  // namespace

// Headless frames go as fast as they can, except while outside work is in flight: then game time
// goes no faster than the wall clock. A short run against a server that answers at once takes the
// answer in and caches its three pictures (the decode and the writes on workers used to be
// outrun by the end of the run); against a server that drips its answer, a run still ends when
// its time is up, the request cancelled, after at least that much wall time.
TEST(PromotionProgramTest, AHeadlessRunGivesItsRequestsTheTimeTheyTakeAndEndsOnTime) {
    const fs::path dir = Scratch("pacing");
    std::unique_ptr<Child> server;
    const std::string promo = StartServer(server, dir, "--demo");
    ASSERT_FALSE(promo.empty()) << Slurp(dir / "server.log");
    for (int run = 0; run < 3; ++run) {
        const fs::path data = dir / ("data" + std::to_string(run));
        ASSERT_GE(HeadlessRun(promo, data, 3, dir / "run.log"), 0) << Slurp(dir / "run.log");
        for (const char* file : {"mg_topBanner", "mg_moreGame", "mg_interstitial"})
            EXPECT_TRUE(fs::exists(data / file)) << "run " << run << ": " << file;
    }

    engine::test::HttpsServer drip([](const std::string&, engine::test::HttpsConnection& out) {
        if (!out.Write("HTTP/1.1 200 OK\r\nContent-Length: 100000\r\n\r\n")) return;
        while (!out.stopping() && out.Write("<")) std::this_thread::sleep_for(100ms);
    });
    ASSERT_TRUE(drip.ok());
    const std::string dripping = "--promo-host 127.0.0.1:" + std::to_string(drip.port()) + " --ca-file " +
                                 drip.certificate().string();
    const double wall = HeadlessRun(dripping, dir / "drip", 4, dir / "drip.log");
    ASSERT_GE(wall, 0) << Slurp(dir / "drip.log");
    EXPECT_GE(wall, 3.9) << "no faster than the wall clock while the request runs";
    // The request would run on for its 30 s below the lowest rate: it is not waited for.
    EXPECT_LT(wall, 20) << Slurp(dir / "drip.log");
    EXPECT_FALSE(fs::exists(dir / "drip" / "mg_topBanner"));
}
