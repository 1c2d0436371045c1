// Soak: the scripted player plays many levels (10,000 unless told) in one run of the program
// without a window, while the resident memory of the process is sampled at the start of every
// level. The growth is the slope of a least-squares line through the samples of the second half
// of the run, given as a share of the mean per 10,000 levels: in the first half the caches and the
// bounded histories fill and the allocator settles (a growth that slows to nothing), and over
// 5,000 levels the slope of a leak of 1 % per 10,000 levels (about 170 KiB) stands well clear of
// the noise of the samples (a page or two). Fails when that slope is above 1 %, when any error
// line is logged, or when the run does not end well.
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
#include <string_view>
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

// Counts the starts of levels (one analytics line each) as the file grows, reading only what is
// new: the file holds two lines a level, and is looked at every millisecond.
class LevelCounter {
public:
    explicit LevelCounter(fs::path file) : _file(std::move(file)) {}
    int Poll() {
        std::ifstream in(_file, std::ios::binary);
        if (!in) return _levels;
        in.seekg(static_cast<std::streamoff>(_offset));
        char buffer[65536];
        while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
            const std::streamsize n = in.gcount();
            _offset += static_cast<size_t>(n);
            _partial.append(buffer, static_cast<size_t>(n));
            size_t start = 0;
            for (size_t end; (end = _partial.find('\n', start)) != std::string::npos; start = end + 1)
                if (std::string_view(_partial).substr(start, end - start).find("\"LoadScene:Game\"") != std::string_view::npos)
                    ++_levels;
            _partial.erase(0, start);
        }
        return _levels;
    }

private:
    fs::path _file;
    size_t _offset = 0;
    std::string _partial;
    int _levels = 0;
};

struct Sample {
    int level;
    long kib;
};

// Slope of the least-squares line through the samples, in KiB per level.
double Slope(const std::vector<Sample>& samples) {
    double n = 0, sx = 0, sy = 0;
    for (const Sample& s : samples) {
        n += 1;
        sx += s.level;
        sy += static_cast<double>(s.kib);
    }
    if (n < 2) return 0;
    const double mx = sx / n, my = sy / n;
    double sxy = 0, sxx = 0;
    for (const Sample& s : samples) {
        sxy += (s.level - mx) * (static_cast<double>(s.kib) - my);
        sxx += (s.level - mx) * (s.level - mx);
    }
    return sxx > 0 ? sxy / sxx : 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: soak_levels PROGRAM ASSETS ADS [LEVELS]\n");
        return 2;
    }
    const std::string program = argv[1], assets = argv[2], ads = argv[3];
    const int levels = argc > 4 ? std::atoi(argv[4]) : 10000;
    const int early = levels / 2;  // level 5,000 of 10,000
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

    LevelCounter counter(data / "analytics.jsonl");
    std::vector<Sample> samples;
    long peak = 0;
    int status = 0;
    const auto started = std::chrono::steady_clock::now();
    for (;;) {
        const long rss = ResidentKiB(child);
        const int level = counter.Poll();
        if (rss > peak) peak = rss;
        // One sample a level, taken as soon as it has started.
        if (rss > 0 && level > 0 && (samples.empty() || samples.back().level < level) && level <= levels)
            samples.push_back({level, rss});
        if (waitpid(child, &status, WNOHANG) == child) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();

    // The samples, one "level KiB" line each, for a closer look (SOAK_SAMPLES=FILE).
    if (const char* file = std::getenv("SOAK_SAMPLES")) {
        std::ofstream out(file);
        for (const Sample& s : samples) out << s.level << ' ' << s.kib << '\n';
    }
    std::vector<Sample> measured;
    for (const Sample& s : samples)
        if (s.level >= early) measured.push_back(s);
    double mean = 0;
    for (const Sample& s : measured) mean += static_cast<double>(s.kib);
    if (!measured.empty()) mean /= static_cast<double>(measured.size());
    const double per10k = mean > 0 ? 100.0 * Slope(measured) * 10000.0 / mean : 0;
    const long atEarly = measured.empty() ? 0 : measured.front().kib, atLast = measured.empty() ? 0 : measured.back().kib;
    const bool reachedEnd = !samples.empty() && samples.back().level >= levels;

    std::ifstream in(log);
    std::stringstream ss;
    ss << in.rdbuf();
    const std::string text = ss.str();
    std::vector<std::string> errors;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);)
        if (line.find("[error]") != std::string::npos || line.find("[exception]") != std::string::npos) errors.push_back(line);

    std::printf("%d levels in %.1f s; resident memory at level %d: %ld KiB, at level %d: %ld KiB (%+.1f %%), peak %ld KiB; "
                "slope over %zu levels: %+.2f %% per 10,000 levels\n",
                levels, seconds, early, atEarly, levels, atLast, atEarly ? 100.0 * (atLast - atEarly) / atEarly : 0.0, peak,
                measured.size(), per10k);
    bool ok = true;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::printf("FAIL: the program ended with %s %d\n", WIFEXITED(status) ? "exit code" : "signal",
                    WIFEXITED(status) ? WEXITSTATUS(status) : WTERMSIG(status));
        ok = false;
    }
    if (!reachedEnd || measured.size() < 2) {
        std::printf("FAIL: the run did not reach level %d\n", levels);
        ok = false;
    } else if (per10k > 1.0) {
        std::printf("FAIL: resident memory grows by more than 1 %% per 10,000 levels\n");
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
