// Soak: the scripted player plays 500 levels in one run of the program without a window, while
// the resident memory of the process is sampled. Fails when the memory at the start of level 500
// is more than 5 % above the memory at the start of level 50, when any error line is logged, or
// when the run does not end well.
//
//     soak_levels PROGRAM ASSETS ADS [LEVELS]
//
// ADS is the test ad networks' settings: networks that always fill, as a player on a good
// connection meets them (with no fill, the scheduler's own error lines would be the only news).
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Resident memory of a process in KiB, 0 when it cannot be read.
long ResidentKiB(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(in, line);)
        if (line.rfind("VmRSS:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
    return 0;
}

// Levels started so far: each start of a level is one analytics line.
int LevelsStarted(const fs::path& analytics) {
    std::ifstream in(analytics);
    int n = 0;
    for (std::string line; std::getline(in, line);)
        if (line.find("\"LoadScene:Game\"") != std::string::npos) ++n;
    return n;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: soak_levels PROGRAM ASSETS ADS [LEVELS]\n");
        return 2;
    }
    const std::string program = argv[1], assets = argv[2], ads = argv[3];
    const int levels = argc > 4 ? std::atoi(argv[4]) : 500;
    const int early = levels / 10;  // level 50 of 500
    char pattern[] = "/tmp/sm-soak-XXXXXX";
    if (!mkdtemp(pattern)) return 2;
    const fs::path dir = pattern, data = dir / "data", log = dir / "stderr.txt";

    pid_t child = fork();
    if (child == 0) {
        int fd = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(fd, 2);
        int null = open("/dev/null", O_WRONLY);
        dup2(null, 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        const std::string count = std::to_string(levels);
        execl(program.c_str(), program.c_str(), "--headless", "--autoplay", "--levels", count.c_str(), "--seed", "7",
              "--assets", assets.c_str(), "--data-dir", data.c_str(), "--ad-network", ads.c_str(),
              static_cast<char*>(nullptr));
        _exit(127);
    }

    long atEarly = 0, atLast = 0, peak = 0;
    int status = 0;
    const auto started = std::chrono::steady_clock::now();
    for (;;) {
        const long rss = ResidentKiB(child);
        const int level = LevelsStarted(data / "analytics.jsonl");
        if (rss > peak) peak = rss;
        if (level >= early && !atEarly) atEarly = rss;
        if (level >= levels && !atLast) atLast = rss;
        if (waitpid(child, &status, WNOHANG) == child) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();

    std::ifstream in(log);
    std::stringstream ss;
    ss << in.rdbuf();
    const std::string text = ss.str();
    std::vector<std::string> errors;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);)
        if (line.find("[error]") != std::string::npos || line.find("[exception]") != std::string::npos) errors.push_back(line);

    std::printf("%d levels in %.1f s; resident memory at level %d: %ld KiB, at level %d: %ld KiB (%+.1f %%), peak %ld KiB\n",
                levels, seconds, early, atEarly, levels, atLast,
                atEarly ? 100.0 * (atLast - atEarly) / atEarly : 0.0, peak);
    bool ok = true;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::printf("FAIL: the program ended with %s %d\n", WIFEXITED(status) ? "exit code" : "signal",
                    WIFEXITED(status) ? WEXITSTATUS(status) : WTERMSIG(status));
        ok = false;
    }
    if (!atEarly || !atLast) {
        std::printf("FAIL: the run did not reach level %d\n", levels);
        ok = false;
    } else if (atLast > atEarly + atEarly / 20) {
        std::printf("FAIL: resident memory grew by more than 5 %% between level %d and level %d\n", early, levels);
        ok = false;
    }
    if (!errors.empty()) {
        std::printf("FAIL: %zu error lines, the first ones:\n", errors.size());
        for (size_t i = 0; i < errors.size() && i < 10; ++i) std::printf("  %s\n", errors[i].c_str());
        ok = false;
    }
    std::error_code ec;
    fs::remove_all(dir, ec);
    return ok ? 0 : 1;
}
