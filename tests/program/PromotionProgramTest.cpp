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
#include <regex>
#include <string>
#include <thread>

#include <nlohmann/json.hpp>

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
