// The runner through the program: headless screenshots that repeat byte for byte, the UI dump at
// exit and on SIGUSR1, and the exit codes.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/backend/App.h"

namespace fs = std::filesystem;

namespace {

const std::string kProgram = std::string(SM_BINARY_DIR) + "/shadowmatch";
const std::string kAssets = std::string(SM_SOURCE_DIR) + "/assets";

fs::path Scratch(const std::string& name) {
    fs::path p = fs::temp_directory_path() / ("sm-app-" + std::to_string(::getpid()) + "-" + name);
    fs::remove_all(p);
    fs::create_directories(p);
    return p;
}

struct Result {
    int code = -1;
    std::string out, err;
};

std::string Slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Runs the program with the source tree's resources unless the arguments name others.
Result Program(const std::string& args, const fs::path& dir, const std::string& environment = "") {
    const std::string assets = args.find("--assets") == std::string::npos ? " --assets " + kAssets : "";
    std::string command = environment + " " + kProgram + " " + args + assets + " >" + (dir / "out.txt").string() + " 2>" + (dir / "err.txt").string();
    int status = std::system(command.c_str());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, Slurp(dir / "out.txt"), Slurp(dir / "err.txt")};
}

// Width and height from a PNG's header.
std::pair<int, int> PngSize(const std::string& bytes) {
    if (bytes.size() < 24 || bytes.compare(1, 3, "PNG") != 0) return {0, 0};
    auto be = [&](size_t at) {
        return (static_cast<unsigned char>(bytes[at]) << 24) | (static_cast<unsigned char>(bytes[at + 1]) << 16) |
               (static_cast<unsigned char>(bytes[at + 2]) << 8) | static_cast<unsigned char>(bytes[at + 3]);
    };
    return {be(16), be(20)};
}

// Starts the program with the source tree's resources and its standard error into `err`; its pid.
pid_t Start(const std::vector<std::string>& args, const fs::path& err) {
    std::vector<std::string> all{kProgram};
    all.insert(all.end(), args.begin(), args.end());
    all.insert(all.end(), {"--assets", kAssets});
    std::vector<char*> argv;
    for (std::string& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    // Until the program is loaded the signal would end the child; ignored is what fork and exec keep.
    auto before = signal(SIGUSR1, SIG_IGN);
    const pid_t pid = fork();
    if (pid != 0) {
        signal(SIGUSR1, before);
        return pid;
    }
    if (!freopen(err.c_str(), "w", stderr)) _exit(126);
    execv(kProgram.c_str(), argv.data());
    _exit(127);
}

}  // namespace

TEST(AppTest, HeadlessScreenshotsRepeatByteForByte) {
    ASSERT_TRUE(fs::exists(kProgram)) << "build the shadowmatch target first";
    fs::path dir = Scratch("shot");
    std::string shots[2];
    for (int i = 0; i < 2; ++i) {
        fs::path png = dir / ("a" + std::to_string(i) + ".png");
        Result r = Program("--headless --size 640x360 --frames 30 --seed 3 --screenshot " + png.string() + " --data-dir " +
                           (dir / "data").string(),
                       dir);
        ASSERT_EQ(r.code, 0) << r.err;
        EXPECT_EQ(r.err.find("[error]"), std::string::npos) << r.err;
        shots[i] = Slurp(png);
    }
    EXPECT_EQ(PngSize(shots[0]), (std::pair<int, int>{640, 360}));
    EXPECT_GT(shots[0].size(), 10000u);  // a drawn scene, not an empty frame
    EXPECT_TRUE(shots[0] == shots[1]);
}

TEST(AppTest, DumpsTheObjectTreeAtExit) {
    fs::path dir = Scratch("dump");
    Result r = Program("--headless --frames 3 --seed 1 --dump-ui " + (dir / "ui.json").string() + " --data-dir " +
                       (dir / "data").string(),
                   dir);
    ASSERT_EQ(r.code, 0) << r.err;
    nlohmann::json ui = nlohmann::json::parse(Slurp(dir / "ui.json"));
    EXPECT_TRUE(ui["scene"].contains("name"));
    EXPECT_TRUE(ui["scene"]["index"].is_number_integer());
    ASSERT_FALSE(ui["objects"].empty());
    for (auto& o : ui["objects"]) {
        for (const char* key : {"path", "name", "tag", "active", "activeInHierarchy", "world", "screen", "components"})
            EXPECT_TRUE(o.contains(key)) << key << " in " << o.dump();
        EXPECT_EQ(o["world"].size(), 4u);
        EXPECT_EQ(o["screen"].size(), 4u);
        EXPECT_EQ(o.contains("text"), o.contains("fontSize"));
    }
}

TEST(AppTest, DumpsOnSigusr1WhileRunning) {
    fs::path dir = Scratch("signal");
    const fs::path ui = dir / "ui.json";
    const pid_t pid = Start({"--headless", "--frames", "100000000", "--dump-ui", ui.string(), "--data-dir", (dir / "data").string()},
                            "/dev/null");
    ASSERT_GE(pid, 0);
    // Ask until the file appears. The signal may come at any moment of the start, so the run must
    // live through every one; the budget is only there for a run that never gets going (a
    // sanitizer build starts many times slower).
    bool written = false, exited = false;
    int status = 0;
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (!written && !exited && std::chrono::steady_clock::now() < giveUp) {
        kill(pid, SIGUSR1);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        written = fs::exists(ui);
        exited = waitpid(pid, &status, WNOHANG) == pid;
    }
    if (!exited) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
    }
    ASSERT_FALSE(exited && !written) << "the run ended before it wrote the dump, status " << status;
    ASSERT_TRUE(written);
    // Whole even though the run was killed: the file only ever appears complete.
    EXPECT_NO_THROW(nlohmann::json::parse(Slurp(ui)));
}

// A window on a still menu sleeps until something happens: the signal alone must wake it, and
// the dump is written with no input at all. (Runs on SDL's dummy video driver.)
TEST(AppTest, ASignalWakesASleepingWindowAndTheDumpIsWrittenAtOnce) {
    fs::path dir = Scratch("sleeping");
    const fs::path ui = dir / "ui.json", log = dir / "log.txt";
    const pid_t pid = Start({"--seconds", "600", "--size", "640x360", "--dump-ui", ui.string(), "--data-dir", (dir / "data").string()}, log);
    ASSERT_GE(pid, 0);
    struct Reap {
        pid_t pid;
        ~Reap() {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
    } reap{pid};
    // The menu is up once the promotion client has had its say; a moment later the loop sleeps.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(90);
    while (Slurp(log).find("MoreGame request: ") == std::string::npos && std::chrono::steady_clock::now() < giveUp)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ASSERT_NE(Slurp(log).find("MoreGame request: "), std::string::npos) << Slurp(log);
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    ASSERT_FALSE(fs::exists(ui));
    kill(pid, SIGUSR1);
    // Well within this: the dump comes in milliseconds; a loop that waits for input never writes it.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    while (!fs::exists(ui) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_TRUE(fs::exists(ui)) << "no dump without input";
    EXPECT_NO_THROW(nlohmann::json::parse(Slurp(ui)));
}

TEST(AppTest, ASignalBeforeTheWindowOpensDoesNotEndTheRun) {
    // The handler is in place before the options are even read, so a run that has not yet
    // opened its window (here: one that never will) lives through a SIGUSR1.
    signal(SIGUSR1, SIG_DFL);
    const char* argv[] = {"shadowmatch", "--size", "100"};
    EXPECT_EQ(engine::App::Run(3, argv, nullptr), 2);
    struct sigaction now {};
    sigaction(SIGUSR1, nullptr, &now);
    EXPECT_NE(now.sa_handler, SIG_DFL);
    EXPECT_EQ(raise(SIGUSR1), 0);  // still here
    signal(SIGUSR1, SIG_DFL);
}

TEST(AppTest, ExitCodesAndMessages) {
    fs::path dir = Scratch("codes");
    Result help = Program("--help", dir);
    EXPECT_EQ(help.code, 0);
    EXPECT_NE(help.out.find("--screenshot"), std::string::npos);
    struct Case {
        const char* args;
        int code;
        const char* says;
    };
    for (Case c : {Case{"--frobnicate", 2, "--frobnicate"}, Case{"--headless --size 100", 2, "--size"},
                   Case{"--headless --frames 1 --assets /no/such/folder", 2, "/no/such/folder"},
                   // A data folder that is no folder: said at once, not a run that saves nothing.
                   Case{"--headless --frames 1 --data-dir /dev/null", 2, "--data-dir"},
                   Case{"--headless --frames 1 --data-dir /dev/null/sub", 2, "--data-dir"}}) {
        Result r = Program(c.args, dir);
        EXPECT_EQ(r.code, c.code) << c.args;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    }
    // No window can be opened: a start-up failure, said plainly.
    Result r = Program("--frames 1 --data-dir " + (dir / "data").string(), dir, "SDL_VIDEODRIVER=no-such-driver");
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find("shadowmatch: "), std::string::npos) << r.err;
    // No display at all: said before anything runs unseen.
    r = Program("--frames 1 --data-dir " + (dir / "data").string(), dir, "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER");
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find("shadowmatch: no display; use --headless for a run without a window\n"), std::string::npos) << r.err;
}

// The run's outputs (--stats, --screenshot, --dump-ui) are written beside their path and renamed
// over it when whole: a target that is not a regular file is refused at the start and left as it
// is, and a write that fails leaves the older file.
TEST(AppTest, OutputsAreReplacedWholeAndNeverWrittenThroughALinkOrIntoAPipe) {
    fs::path dir = Scratch("outputs");
    const std::string common = "--headless --frames 2 --assets " + std::string(SM_SOURCE_DIR) + "/assets --data-dir " +
                               (dir / "data").string() + " ";
    // A pipe stands for a device node: a failing build must not write into a real one on the
    // machine running the test (and the pipe, with no reader, would hold the old program up).
    fs::create_directories(dir / "folder");
    fs::create_symlink(dir / "elsewhere", dir / "link");
    ASSERT_EQ(mkfifo((dir / "pipe").c_str(), 0600), 0);
    for (const char* option : {"--stats", "--screenshot", "--dump-ui"}) {
        for (const std::string& target : {(dir / "pipe").string(), (dir / "folder").string(), (dir / "link").string()}) {
            Result r = Program(common + option + " " + target, dir);
            EXPECT_EQ(r.code, 2) << option << " " << target << "\n" << r.err;
            EXPECT_NE(r.err.find(std::string(option) + ": " + target + ": refused"), std::string::npos) << r.err;
        }
    }
    EXPECT_TRUE(fs::is_fifo(dir / "pipe"));
    EXPECT_TRUE(fs::is_empty(dir / "folder"));
    EXPECT_TRUE(fs::is_symlink(dir / "link"));
    EXPECT_FALSE(fs::exists(dir / "elsewhere"));

    // A regular file is replaced, and what could be written is whole.
    std::ofstream(dir / "ui.json") << "old";
    Result ok = Program(common + "--dump-ui " + (dir / "ui.json").string() + " --screenshot " + (dir / "a.png").string() +
                            " --stats " + (dir / "stats.json").string(), dir);
    EXPECT_EQ(ok.code, 0) << ok.err;
    EXPECT_NO_THROW(nlohmann::json::parse(Slurp(dir / "ui.json")));
    EXPECT_NO_THROW(nlohmann::json::parse(Slurp(dir / "stats.json")));
    const std::string picture = Slurp(dir / "a.png");
    EXPECT_EQ(PngSize(picture), (std::pair<int, int>{1280, 720}));

    // A full disk (a file-size limit far below the picture's size; the signal it would raise is
    // ignored, so the write fails as on a full disk): an error and exit code 1, and the older
    // picture is still there, whole, with nothing left beside it.
    Result full = Program("--headless --frames 60 --data-dir " + (dir / "data").string() + " --screenshot " +
                              (dir / "a.png").string(), dir, "trap '' XFSZ; ulimit -f 64;");
    EXPECT_EQ(full.code, 1) << full.err;
    EXPECT_NE(full.err.find("screenshot: cannot write " + (dir / "a.png").string()), std::string::npos) << full.err;
    EXPECT_EQ(Slurp(dir / "a.png"), picture);
    for (const auto& entry : fs::directory_iterator(dir))
        EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos) << entry.path();
}
