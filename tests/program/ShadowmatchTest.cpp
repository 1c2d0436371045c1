// The whole program through --headless runs: a scripted play of several levels, the UI dump in
// every language, the preference store and the analytics file it leaves behind.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <fstream>
#include <set>
#include <map>
#include <sstream>

#include <nlohmann/json.hpp>
#include <sqlite3.h>

namespace fs = std::filesystem;

namespace {
struct RunResult {
    int exitCode = -1;
    std::string log;
};

fs::path Scratch(const std::string& name) {
    fs::path p = fs::temp_directory_path() / ("sm-program-" + std::to_string(::getpid()) + "-" + name);
    fs::remove_all(p);
    fs::create_directories(p);
    return p;
}

// Runs the program with the source tree's resources unless the arguments name others.
RunResult Shadowmatch(const std::string& args, const fs::path& scratch) {
    const fs::path log = scratch / "stderr.txt";
    const std::string assets = args.find("--assets") == std::string::npos ? std::string(" --assets ") + SM_SOURCE_DIR + "/assets" : "";
    std::string command = std::string("SDL_AUDIODRIVER=dummy ") + SM_BINARY_DIR + "/shadowmatch " + args + assets + " >/dev/null 2>" + log.string();
    int status = std::system(command.c_str());
    RunResult r;
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    if (status == -1) r.log = std::string("could not start the program: ") + std::strerror(errno) + "\n";
    else if (WIFSIGNALED(status)) r.log = "the program ended by signal " + std::to_string(WTERMSIG(status)) + "\n";
    std::ifstream in(log);
    std::stringstream ss;
    ss << in.rdbuf();
    r.log += ss.str();
    return r;
}

std::vector<std::string> Events(const fs::path& file) {
    std::vector<std::string> events;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) {
        auto j = nlohmann::json::parse(line);
        EXPECT_TRUE(j.contains("time"));
        EXPECT_TRUE(j.contains("t"));
        EXPECT_EQ(j.size(), 3u) << line;
        events.push_back(j.at("event").get<std::string>());
    }
    return events;
}

bool HasPreference(const fs::path& db, const std::string& key) {
    sqlite3* handle = nullptr;
    if (sqlite3_open_v2(db.c_str(), &handle, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) return false;
    bool found = false;
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(handle, "SELECT name FROM sqlite_master WHERE type='table'", -1, &stmt, nullptr) == SQLITE_OK) {
        std::vector<std::string> tables;
        while (sqlite3_step(stmt) == SQLITE_ROW) tables.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
        sqlite3_finalize(stmt);
        for (auto& t : tables) {
            std::string sql = "SELECT 1 FROM \"" + t + "\" WHERE key = ?";
            if (sqlite3_prepare_v2(handle, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK) continue;
            sqlite3_bind_text(stmt, 1, key.c_str(), -1, SQLITE_TRANSIENT);
            if (sqlite3_step(stmt) == SQLITE_ROW) found = true;
            sqlite3_finalize(stmt);
        }
    }
    sqlite3_close(handle);
    return found;
}

nlohmann::json Localisation(const std::string& language) {
    std::ifstream in(fs::path(SM_SOURCE_DIR) / "assets" / "Localisation" / (language + ".json"));
    return nlohmann::json::parse(in);
}
}  // namespace

TEST(ShadowmatchTest, AScriptedRunOfThreeLevelsEndsCleanly) {
    fs::path dir = Scratch("levels");
    RunResult r = Shadowmatch("--headless --autoplay --levels 3 --seed 5 --data-dir " + (dir / "data").string(), dir);
    ASSERT_EQ(r.exitCode, 0) << r.log;
    EXPECT_EQ(r.log.find("[error]"), std::string::npos) << r.log;
    EXPECT_EQ(r.log.find("[exception]"), std::string::npos) << r.log;
    auto events = Events(dir / "data" / "analytics.jsonl");
    EXPECT_EQ(std::count(events.begin(), events.end(), "EnterInGame"), 1);
    EXPECT_EQ(std::count(events.begin(), events.end(), "LoadScene:Game"), 3);
    EXPECT_TRUE(HasPreference(dir / "data" / "prefs.db", "soundMode"));
}

// The scripted player finds every pack of the game's own list in the carousel and plays three
// levels of it, dealt from that pack's pictures, without an error line.
TEST(ShadowmatchTest, EveryPackPlaysThreeLevelsCleanly) {
    std::ifstream in(fs::path(SM_SOURCE_DIR) / "assets" / "Data" / "Packs.json");
    const nlohmann::json packs = nlohmann::json::parse(in)["list"];
    ASSERT_GE(packs.size(), 10u);
    for (const auto& pack : packs) {
        const std::string name = pack["PackName"];
        fs::path dir = Scratch("every-" + name);
        RunResult r = Shadowmatch("--headless --autoplay --pack " + name + " --levels 3 --seed 7 --data-dir " +
                                      (dir / "data").string() + " --dump-ui " + (dir / "ui.json").string(),
                                  dir);
        ASSERT_EQ(r.exitCode, 0) << name << ": " << r.log;
        EXPECT_EQ(r.log.find("[error]"), std::string::npos) << name << ": " << r.log;
        EXPECT_EQ(r.log.find("[exception]"), std::string::npos) << name << ": " << r.log;
        auto events = Events(dir / "data" / "analytics.jsonl");
        EXPECT_EQ(std::count(events.begin(), events.end(), "LoadScene:Game"), 3) << name;
        std::ifstream dump(dir / "ui.json");
        const nlohmann::json ui = nlohmann::json::parse(dump);
        int pictures = 0;
        for (auto& o : ui["objects"])
            if (o.value("sprite", std::string()).find("Items/Items" + name + "/") != std::string::npos) ++pictures;
        EXPECT_GT(pictures, 0) << name << ": the last level shows the pack's own pictures";
    }
}

TEST(ShadowmatchTest, EveryLanguageShowsItsOwnTextsAndFontSizes) {
    struct Case {
        const char* code;
        const char* file;
    };
    for (Case c : {Case{"en", "English"}, Case{"fr", "French"}, Case{"de", "German"}, Case{"pt", "Portuguese"},
                   Case{"ru", "Russian"}, Case{"es", "Spanish"}, Case{"uk", "English"}}) {
        fs::path dir = Scratch(std::string("lang-") + c.code);
        RunResult r = Shadowmatch(std::string("--headless --autoplay --levels 1 --seed 2 --lang ") + c.code + " --data-dir " +
                                (dir / "data").string() + " --dump-ui " + (dir / "ui.json").string(),
                            dir);
        ASSERT_EQ(r.exitCode, 0) << c.code << ": " << r.log;
        std::ifstream in(dir / "ui.json");
        nlohmann::json ui = nlohmann::json::parse(in);
        EXPECT_EQ(ui["scene"]["name"], "Game");
        nlohmann::json expected;
        const nlohmann::json file = Localisation(c.file);
        for (auto& record : file["list"])
            if (record["Variable"] == "NextButtonText") expected = record;
        bool found = false;
        for (auto& o : ui["objects"]) {
            if (o["name"] != "NextButtonText") continue;
            found = true;
            EXPECT_EQ(o["text"], expected["Value"]) << c.code;
            EXPECT_EQ(o["fontSize"], expected["Font"]) << c.code;
            EXPECT_TRUE(o["activeInHierarchy"].get<bool>());
        }
        EXPECT_TRUE(found) << c.code;
    }
}

namespace {
bool HasComponent(const nlohmann::json& ui, const std::string& component) {
    for (auto& o : ui["objects"])
        for (auto& c : o.value("components", nlohmann::json::array()))
            if (c == component) return true;
    return false;
}

nlohmann::json Dump(const std::string& args, const fs::path& dir) {
    RunResult r = Shadowmatch(args + " --data-dir " + (dir / "data").string() + " --dump-ui " + (dir / "ui.json").string(), dir);
    EXPECT_EQ(r.exitCode, 0) << r.log;
    std::ifstream in(dir / "ui.json");
    return nlohmann::json::parse(in);
}
}  // namespace

TEST(ShadowmatchTest, TheScriptedPlayerTapsTheChosenPackAndDiagnosticsShowOnlyWhenAsked) {
    fs::path dir = Scratch("pack");
    nlohmann::json ui = Dump("--headless --autoplay --pack Vehicles --levels 1 --seed 4", dir);
    bool vehicles = false;
    for (auto& o : ui["objects"])
        if (o.value("sprite", std::string()).find("Items/ItemsVehicles/") != std::string::npos) vehicles = true;
    EXPECT_TRUE(vehicles) << "the level was dealt from the pack the player chose";
    EXPECT_FALSE(HasComponent(ui, "TestWindow"));
    EXPECT_FALSE(HasComponent(ui, "FPSDisplay"));

    fs::path dir2 = Scratch("diagnostics");
    nlohmann::json withDiagnostics = Dump("--headless --frames 30 --log-window --fps", dir2);
    EXPECT_EQ(withDiagnostics["scene"]["name"], "Menu");
    EXPECT_TRUE(HasComponent(withDiagnostics, "TestWindow"));
    EXPECT_TRUE(HasComponent(withDiagnostics, "FPSDisplay"));
}

TEST(ShadowmatchTest, TheGamesOwnOptionsAreListedAndChecked) {
    std::string help;
    if (FILE* out = ::popen((std::string(SM_BINARY_DIR) + "/shadowmatch --help").c_str(), "r")) {
        char buffer[4096];
        for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, out)) > 0;) help.append(buffer, n);
        EXPECT_EQ(::pclose(out), 0);
    }
    for (const char* option : {"--headless", "--screenshot", "--autoplay", "--pack NAME", "--levels N", "--log-window", "--fps"})
        EXPECT_NE(help.find(option), std::string::npos) << option;

    std::string version;
    if (FILE* out = ::popen((std::string(SM_BINARY_DIR) + "/shadowmatch --version").c_str(), "r")) {
        char buffer[256];
        for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, out)) > 0;) version.append(buffer, n);
        EXPECT_EQ(::pclose(out), 0);
    }
    EXPECT_EQ(version, "shadowmatch " SM_VERSION "\n");

    fs::path dir = Scratch("bad-levels");
    RunResult r = Shadowmatch("--headless --levels -1", dir);
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.log.find("--levels"), std::string::npos) << r.log;
}

namespace {
std::vector<nlohmann::json> Lines(const fs::path& file) {
    std::vector<nlohmann::json> lines;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::json::parse(line));
    return lines;
}
}  // namespace

// Twenty minutes of play from a fresh data folder, with ad networks that always fill and with
// none (the chain then ends at the game's own promotion, which pauses the game): the grace period,
// the doubled interval, the base interval, and never two interstitials in one level.
TEST(ShadowmatchTest, TwentyMinutesOfPlayKeepToTheAdSchedule) {
    struct Case {
        const char* name;
        const char* settings;  // none: no --ad-network
        const char* shownBy;   // the sdk of every full-screen show
    };
    for (Case c : {Case{"fill", R"({"online": true, "interstitial": {"fill": true, "latency": 1.0},
                                     "banner": {"fill": true, "latency": 0.5}, "video": {"fill": true, "latency": 1.0}})",
                        "ads"},
                   Case{"none", nullptr, "own"}}) {
        fs::path dir = Scratch(std::string("ads-") + c.name);
        std::string network;
        if (c.settings) {
            std::ofstream(dir / "network.json") << c.settings;
            network = " --ad-network " + (dir / "network.json").string();
        }
        RunResult r = Shadowmatch("--headless --autoplay --seconds 1200 --size 320x180 --seed 3" + network + " --data-dir " +
                                      (dir / "data").string(),
                                  dir);
        ASSERT_EQ(r.exitCode, 0) << c.name << ": " << r.log;
        EXPECT_EQ(r.log.find("[exception]"), std::string::npos) << r.log;

        std::vector<double> shows, closes, levelStarts;
        std::set<std::string> shownBy;
        for (auto& j : Lines(dir / "data" / "ads.jsonl")) {
            ASSERT_TRUE(j.contains("t") && j.contains("sdk") && j.contains("event")) << j.dump();
            const bool fullScreen = j.value("kind", "") == "interstitial" || j.value("kind", "") == "video";
            if (fullScreen && j["event"] == "show") {
                shows.push_back(j["t"].get<double>());
                shownBy.insert(j["sdk"].get<std::string>());
            }
            if (fullScreen && (j["event"] == "closed" || j["event"] == "skipped" || j["event"] == "finished"))
                closes.push_back(j["t"].get<double>());
        }
        for (auto& j : Lines(dir / "data" / "analytics.jsonl"))
            if (j["event"] == "LoadScene:Game") levelStarts.push_back(j["t"].get<double>());

        // 300 s of grace, then every 120 s (at most five) up to 900 s and every 60 s after.
        ASSERT_GE(shows.size(), 8u) << c.name;
        EXPECT_EQ(shownBy, std::set<std::string>{c.shownBy}) << c.name;
        EXPECT_EQ(closes.size(), shows.size()) << c.name << ": the scripted player closes every ad it sees";
        EXPECT_GE(shows.front(), 300.0) << c.name;
        for (size_t i = 1; i < shows.size(); ++i) {
            const double gap = shows[i] - shows[i - 1];
            EXPECT_GE(gap, shows[i] < 899 ? 120.0 - 1e-3 : 60.0 - 1e-3) << c.name << ": interstitial " << i << " at " << shows[i];
            bool levelBetween = false;
            for (double start : levelStarts) levelBetween |= start > shows[i - 1] + 1e-6 && start <= shows[i] + 1e-3;
            EXPECT_TRUE(levelBetween) << c.name << ": interstitials at " << shows[i - 1] << " and " << shows[i] << " in one level";
        }
    }
}

TEST(ShadowmatchTest, AnAdNetworkFileThatCannotBeUsedStopsTheStartWithItsReason) {
    fs::path dir = Scratch("bad-network");
    std::ofstream(dir / "broken.json") << R"({"interstitial": {"fill": "yes"}})";
    // A pipe and a device are refused before they are read (the pipe would be waited on, the
    // device read without end), and so is a file far larger than any settings file.
    ASSERT_EQ(mkfifo((dir / "pipe").c_str(), 0600), 0);
    std::ofstream(dir / "huge.json").close();
    fs::resize_file(dir / "huge.json", 1 << 30);  // sparse: it takes no room on the disk
    for (const fs::path& file : {dir / "absent.json", dir / "broken.json", dir, dir / "pipe", fs::path("/dev/zero"), dir / "huge.json"}) {
        RunResult r = Shadowmatch("--headless --frames 5 --ad-network " + file.string() + " --data-dir " + (dir / "data").string(), dir);
        EXPECT_EQ(r.exitCode, 2) << file;
        EXPECT_NE(r.log.find("--ad-network: " + file.string()), std::string::npos) << r.log;
    }
}

// A misspelt key in the ad-network file, or a CA file that holds no certificate, was taken without
// a word (the setting at its default, every request failing later): the start stops, naming it.
TEST(ShadowmatchTest, AMisspeltAdNetworkKeyOrACaFileWithoutCertificatesStopsTheStart) {
    fs::path dir = Scratch("misspelt");
    std::ofstream(dir / "top.json") << R"({"onlin": true})";
    std::ofstream(dir / "kind.json") << R"({"online": true, "interstitial": {"fil": true}})";
    std::ofstream(dir / "garbage.pem") << "not a certificate\n";
    std::ofstream(dir / "cut.pem") << "-----BEGIN CERTIFICATE-----\nMIIB\n";
    std::ofstream(dir / "text.pem") << "-----BEGIN CERTIFICATE-----\naGVsbG8gd29ybGQ=\n-----END CERTIFICATE-----\n";
    struct Case {
        std::string args, said;
    };
    for (const Case& c : {Case{"--ad-network " + (dir / "top.json").string(), "unknown key \"onlin\""},
                          Case{"--ad-network " + (dir / "kind.json").string(), "unknown key \"fil\" in \"interstitial\""},
                          Case{"--ca-file " + (dir / "garbage.pem").string(), "holds no certificate in PEM form"},
                          Case{"--ca-file " + (dir / "cut.pem").string(), "certificate 1 has no end line"},
                          Case{"--ca-file " + (dir / "text.pem").string(), "certificate 1 is not a DER certificate"}}) {
        RunResult r = Shadowmatch("--headless --frames 5 " + c.args + " --data-dir " + (dir / "data").string(), dir);
        EXPECT_EQ(r.exitCode, 2) << c.args;
        EXPECT_NE(r.log.find(c.said), std::string::npos) << r.log;
    }
}

TEST(ShadowmatchTest, ResourcesAreCheckedAtStartAndTheSourceTreesAreFoundFromAnyFolder) {
    fs::path dir = Scratch("resources");
    const fs::path source = fs::path(SM_SOURCE_DIR) / "assets";
    // An empty folder, and a copy of the resources short of one picture of a level.
    const fs::path empty = dir / "empty", partial = dir / "partial";
    fs::create_directories(empty);
    fs::copy(source, partial, fs::copy_options::recursive);
    fs::remove(partial / "Textures" / "UI" / "tray.svg");
    struct Case {
        fs::path assets;
        std::vector<std::string> named, notNamed;
    };
    for (const Case& c : {Case{empty, {"Data/Packs", "Localisation/English", "Textures/UI/tray"}, {}},
                          Case{partial, {"Textures/UI/tray"}, {"Data/Packs", "Localisation/English"}}}) {
        RunResult r = Shadowmatch("--headless --autoplay --frames 600 --data-dir " + (dir / "data").string() + " --assets " +
                                      c.assets.string(), dir);
        EXPECT_EQ(r.exitCode, 1) << r.log;
        // One line, naming the folder searched and what it lacks.
        EXPECT_EQ(std::count(r.log.begin(), r.log.end(), '\n'), 1) << r.log;
        EXPECT_NE(r.log.find(c.assets.string()), std::string::npos) << r.log;
        for (auto& n : c.named) EXPECT_NE(r.log.find(n), std::string::npos) << n << "\n" << r.log;
        for (auto& n : c.notNamed) EXPECT_EQ(r.log.find(n), std::string::npos) << n << "\n" << r.log;
    }

    // The program copied to a folder with no resources near it (as a build folder anywhere is)
    // still finds the source tree's. This run alone searches instead of being told.
    const fs::path elsewhere = dir / "elsewhere";
    fs::create_directories(elsewhere);
    fs::copy_file(fs::path(SM_BINARY_DIR) / "shadowmatch", elsewhere / "shadowmatch");
    const std::string command = "SDL_AUDIODRIVER=dummy " + (elsewhere / "shadowmatch").string() +
                                " --headless --frames 30 --data-dir " + (dir / "data").string() + " 2>" + (dir / "err.txt").string();
    int status = std::system(command.c_str());
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

// Lines of the log that are error lines holding the text.
int ErrorLines(const std::string& log, const std::string& text) {
    int n = 0;
    std::istringstream in(log);
    for (std::string line; std::getline(in, line);)
        if (line.rfind("[error]", 0) == 0 && line.find(text) != std::string::npos) ++n;
    return n;
}

TEST(ShadowmatchTest, APackListThatOffersNoPackStopsTheStartInOneLine) {
    fs::path dir = Scratch("packs");
    const fs::path source = fs::path(SM_SOURCE_DIR) / "assets";
    struct Case {
        const char* what;
        std::string packs;  // the pack list's text
        const char* says;
    };
    for (const Case& c : {Case{"malformed", R"({"list": [{"PackNumber": 1, )", "is not JSON"},
                          Case{"empty list", R"({"list": []})", "names no pack"},
                          Case{"packs without names", R"({"list": [{"PackNumber": 1}, 7, "Animals"]})", "names no pack"},
                          Case{"no list", R"({"packs": [{"PackName": "Animals"}]})", "holds no list"},
                          Case{"random bytes", std::string("\x93\x01\xff{\x00\x7f", 6), "is not JSON"},
                          Case{"a pipe", "", "lacks Data/Packs"},
                          Case{"too large", "", "larger than"}}) {
        const fs::path assets = dir / "assets";
        fs::remove_all(assets);
        fs::copy(source, assets, fs::copy_options::recursive);
        const fs::path list = assets / "Data" / "Packs.json";
        if (std::string(c.what) == "a pipe") {
            fs::remove(list);
            ASSERT_EQ(mkfifo(list.c_str(), 0600), 0);
        } else if (std::string(c.what) == "too large") {
            fs::resize_file(list, 64 << 20);  // sparse
        } else {
            std::ofstream(list, std::ios::trunc | std::ios::binary) << c.packs;
        }
        RunResult r = Shadowmatch("--headless --autoplay --frames 3000 --data-dir " + (dir / "data").string() +
                                      " --assets " + assets.string(), dir);
        EXPECT_EQ(r.exitCode, 1) << c.what << "\n" << r.log;
        EXPECT_EQ(std::count(r.log.begin(), r.log.end(), '\n'), 1) << c.what << "\n" << r.log;
        EXPECT_NE(r.log.find("Data/Packs"), std::string::npos) << c.what << "\n" << r.log;
        EXPECT_NE(r.log.find(c.says), std::string::npos) << c.what << "\n" << r.log;
    }
    // A pack the list does not name: the scripted player says so and gives up.
    RunResult r = Shadowmatch("--headless --autoplay --frames 3000 --pack NoSuchPack --data-dir " + (dir / "data").string(), dir);
    EXPECT_EQ(r.exitCode, 1) << r.log;
    EXPECT_EQ(ErrorLines(r.log, "\"NoSuchPack\""), 1) << r.log;
    EXPECT_EQ(ErrorLines(r.log, ""), 1) << r.log;
}

// Every way a pack's pictures can be damaged on the disk ends in a level that can be finished or
// in the pack not being offered, each damaged file named once; a menu left with no pack says so.
TEST(ShadowmatchTest, DamagedPicturesEndInALevelThatFinishesOrInThePackNotBeingOffered) {
    fs::path dir = Scratch("damaged");
    const fs::path source = fs::path(SM_SOURCE_DIR) / "assets", assets = dir / "assets";
    fs::copy(source, assets, fs::copy_options::recursive);
    const fs::path items = assets / "Textures" / "Items";
    const std::string good = [&] {
        std::ifstream in(items / "ItemsAnimals" / "cow.svg", std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }();
    const std::string pngHeader("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16);
    std::string noise;
    for (unsigned v = 7; noise.size() < 600; v = v * 1103515245u + 12345u) noise += static_cast<char>(v >> 16);
    auto svg = [](const std::string& attributes) {
        return "<svg xmlns=\"http://www.w3.org/2000/svg\" " + attributes + "><rect width=\"10\" height=\"10\"/></svg>";
    };
    auto write = [](const fs::path& file, const std::string& bytes) { std::ofstream(file, std::ios::binary) << bytes; };
    // One damaged picture of each kind: (file name, how it is made).
    struct Damage {
        std::string kind, ext;
        std::function<void(const fs::path&)> make;
    };
    std::vector<Damage> damages = {
        {"Empty", ".svg", [&](const fs::path& f) { write(f, ""); }},
        {"EmptyPng", ".png", [&](const fs::path& f) { write(f, ""); }},
        {"Noise", ".png", [&](const fs::path& f) { write(f, noise); }},
        {"NoiseSvg", ".svg", [&](const fs::path& f) { write(f, noise); }},
        {"CutPng", ".png", [&](const fs::path& f) { write(f, pngHeader + std::string("\0\0\1", 3)); }},
        {"HugePng", ".png", [&](const fs::path& f) { write(f, pngHeader + std::string("\x7f\xff\xff\xff\x7f\xff\xff\xff\x08\x06\0\0\0", 13)); }},
        {"Oversized", ".png", [&](const fs::path& f) { write(f, pngHeader); fs::resize_file(f, 1u << 30); }},
        {"ViewBox", ".svg", [&](const fs::path& f) { write(f, svg(R"(width="100" height="100" viewBox="0 0 100 x")")); }},
        {"NanSize", ".svg", [&](const fs::path& f) { write(f, svg(R"(width="nan" height="100")")); }},
        {"NoSize", ".svg", [&](const fs::path& f) { write(f, svg("")); }},
        {"CutSvg", ".svg", [&](const fs::path& f) { write(f, good.substr(0, good.size() / 3)); }},
        // A hidden partner (not a picture of the folder) and the picture, each the other's link.
        {"Loop", ".svg", [&](const fs::path& f) {
             fs::create_symlink(f.filename(), f.parent_path() / ".partner.svg");
             fs::create_symlink(".partner.svg", f);
         }},
        {"Dangling", ".svg", [&](const fs::path& f) { fs::create_symlink("nothing-here.svg", f); }},
        {"Outside", ".svg", [&](const fs::path& f) { write(dir / "outside.svg", good); fs::create_symlink(dir / "outside.svg", f); }},
        {"Pipe", ".svg", [&](const fs::path& f) { ASSERT_EQ(mkfifo(f.c_str(), 0600), 0); }},
        // A folder is not a picture: passed over without a word (its pack then has nothing).
        {"Folder", ".svg", [&](const fs::path& f) { fs::create_directories(f / "inner"); }},
    };
    if (geteuid() != 0)  // the superuser reads any file
        damages.push_back({"Unreadable", ".svg", [&](const fs::path& f) { write(f, good); fs::permissions(f, fs::perms::none); }});
    // k01.svg, k02.png...: no picture's name begins another's.
    auto file = [&](size_t i) { return (i < 9 ? "k0" : "k") + std::to_string(i + 1) + damages[i].ext; };
    nlohmann::json list = nlohmann::json::parse(R"({"list": []})");
    auto addPack = [&](const std::string& name, bool hasFolder) {
        list["list"].push_back({{"PackNumber", list["list"].size() + 1}, {"PackName", name}});
        fs::copy(assets / "Textures" / "Backgrounds" / "BackgroundAnimals", assets / "Textures" / "Backgrounds" / ("Background" + name),
                 fs::copy_options::recursive);
        fs::copy_file(assets / "Textures" / "MenuButtons" / "Animals.svg", assets / "Textures" / "MenuButtons" / (name + ".svg"));
        if (hasFolder) fs::create_directories(items / ("Items" + name));
        return items / ("Items" + name);
    };
    // Packs with nothing that loads: each damage alone, an empty folder, no folder, only other files.
    std::vector<std::string> unplayable = {"EmptyFolder", "NoFolder", "OtherFiles"};
    addPack("EmptyFolder", true);
    addPack("NoFolder", false);
    write(addPack("OtherFiles", true) / "readme.txt", "not a picture");
    for (size_t i = 0; i < damages.size(); ++i) {
        damages[i].make(addPack(damages[i].kind, true) / file(i));
        unplayable.push_back(damages[i].kind);
    }
    // A pack with one picture that loads among every damage: its levels deal that one and end.
    const fs::path partly = addPack("Partly", true);
    write(partly / "good.svg", good);
    for (size_t i = 0; i < damages.size(); ++i) damages[i].make(partly / file(i));
    std::ofstream(assets / "Data" / "Packs.json", std::ios::trunc) << list.dump();

    RunResult r = Shadowmatch("--headless --autoplay --pack Partly --levels 2 --seed 3 --frames 20000 --data-dir " +
                                  (dir / "data").string() + " --assets " + assets.string(), dir);
    EXPECT_EQ(r.exitCode, 0) << r.log;
    EXPECT_EQ(ErrorLines(r.log, "giving up"), 0) << r.log;
    auto events = Events(dir / "data" / "analytics.jsonl");
    EXPECT_EQ(std::count(events.begin(), events.end(), "LoadScene:Game"), 2);
    for (const std::string& pack : unplayable)
        EXPECT_EQ(ErrorLines(r.log, "the pack \"" + pack + "\" has no picture that loads"), 1) << pack << "\n" << r.log;
    EXPECT_EQ(ErrorLines(r.log, "\"Partly\" has no picture"), 0) << r.log;
    // Each damaged picture is named once, however often its pack's folder is read.
    for (size_t i = 0; i < damages.size(); ++i) {
        const std::string stem = fs::path(file(i)).stem().string();
        EXPECT_EQ(ErrorLines(r.log, "ItemsPartly/" + stem), damages[i].kind == "Folder" ? 0 : 1) << damages[i].kind << "\n" << r.log;
    }
    EXPECT_EQ(ErrorLines(r.log, "[exception]"), 0) << r.log;

    // An unplayable pack asked for by name is not there to be tapped: the scripted player gives up.
    r = Shadowmatch("--headless --autoplay --pack Pipe --frames 3000 --data-dir " + (dir / "data").string() + " --assets " +
                        assets.string(), dir);
    EXPECT_EQ(r.exitCode, 1) << r.log;
    EXPECT_EQ(ErrorLines(r.log, "no button of the pack \"Pipe\""), 1) << r.log;

    // A menu with no pack to offer says so.
    list["list"].erase(list["list"].size() - 1);  // Partly
    std::ofstream(assets / "Data" / "Packs.json", std::ios::trunc) << list.dump();
    nlohmann::json ui = Dump("--headless --frames 60 --assets " + assets.string(), dir);
    bool said = false;
    for (const auto& o : ui["objects"]) {
        if (o["name"] == "NoPacksText") {
            said = o["activeInHierarchy"].get<bool>() && o["text"].get<std::string>().find("No pictures to play with") == 0;
        }
        EXPECT_NE(o["name"], "MenuButton") << "a pack card was offered";
    }
    EXPECT_TRUE(said) << ui.dump(1);
}

// A text of a language file far longer than any screen shows (100,000 letters under the menu's
// title) is cut with one warning, and the menu is laid out at once (it once took minutes).
TEST(ShadowmatchTest, ATextLongerThanAnyScreenIsCutAndTheMenuComesAtOnce) {
    fs::path dir = Scratch("long-text");
    const fs::path assets = dir / "assets";
    fs::copy(fs::path(SM_SOURCE_DIR) / "assets", assets, fs::copy_options::recursive);
    nlohmann::json english = Localisation("English");
    std::string words;
    while (words.size() < 100000) words += "play with me ";
    for (auto& entry : english["list"])
        if (entry["Variable"] == "CongratulationText") entry["Value"] = words;
    std::ofstream(assets / "Localisation" / "English.json", std::ios::trunc) << english.dump();
    RunResult r = Shadowmatch("--headless --frames 60 --lang en --screenshot " + (dir / "menu.png").string() + " --data-dir " +
                                  (dir / "data").string() + " --assets " + assets.string(), dir);
    EXPECT_EQ(r.exitCode, 0) << r.log;
    int warnings = 0;
    std::istringstream in(r.log);
    for (std::string line; std::getline(in, line);) warnings += line.rfind("[warning]", 0) == 0;
    EXPECT_EQ(warnings, 1) << r.log;
    EXPECT_NE(r.log.find("\"CongratulationText\""), std::string::npos) << r.log;
}

// --open shows a menu panel for a screenshot: the settings, or the gate over them with its answer
// box empty; a panel it does not know is refused.
TEST(ShadowmatchTest, OpenShowsTheSettingsOrTheGateOfTheMenu) {
    for (const std::string panel : {"settings", "gate"}) {
        fs::path dir = Scratch("open-" + panel);
        nlohmann::json ui = Dump("--headless --seconds 1 --open " + panel, dir);
        std::map<std::string, bool> active;
        std::string answer = "unset";
        for (auto& o : ui["objects"]) {
            active[o["name"].get<std::string>()] = o["activeInHierarchy"].get<bool>();
            if (o["name"] == "ResultPanelText") answer = o.value("text", "");
        }
        EXPECT_TRUE(active["SettingsPanel"]) << panel;
        EXPECT_EQ(active["CalculatorPanel"], panel == "gate");
        EXPECT_EQ(answer, "");
    }
    fs::path dir = Scratch("open-bad");
    RunResult r = Shadowmatch("--headless --seconds 1 --open shop", dir);
    EXPECT_NE(r.exitCode, 0);
    EXPECT_NE(r.log.find("--open wants settings or gate"), std::string::npos) << r.log;
}

// The full-screen promotion pauses the game, and nobody closes it in a run without a player: the
// --seconds limit still ends the run (paused time counts), with the promotion still up.
TEST(ShadowmatchTest, ASecondsLimitEndsARunThatThePromotionPaused) {
    fs::path dir = Scratch("paused");
    nlohmann::json ui = Dump("--headless --seconds 2 --promo-interstitial", dir);
    bool promotionUp = false;
    for (auto& o : ui["objects"])
        if (o["name"] == "InterstitialBanner(Clone)") promotionUp = o["activeInHierarchy"].get<bool>();
    EXPECT_TRUE(promotionUp);
}
