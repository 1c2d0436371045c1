#include "engine/io/Preferences.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <map>
#include <random>
#include <thread>

#include "engine/io/DataFolder.h"
#include "tests/device/LogRecorder.h"
#include "tests/io/TempFolder.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

class PreferencesTest : public ::testing::Test {
protected:
    void SetUp() override { Preferences::Close(); }
    void TearDown() override { Preferences::Close(); }
    fs::path File() const { return dir.path / Preferences::fileName; }
    std::vector<std::string> Damaged() const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(dir.path)) {
            std::string name = e.path().filename().string();
            if (name.find("damaged") != std::string::npos) names.push_back(name);
        }
        std::sort(names.begin(), names.end());
        return names;
    }
    testing::TempFolder dir;
};

TEST_F(PreferencesTest, IntegersAndStringsPersistAcrossReopening) {
    testing::LogRecorder log;
    Preferences::Open(dir.path);
    EXPECT_FALSE(Preferences::HasKey("soundMode"));
    EXPECT_EQ(Preferences::GetInt("soundMode"), 0);
    EXPECT_EQ(Preferences::GetInt("soundMode", 1), 1);
    Preferences::SetInt("soundMode", -7);
    Preferences::SetString("firstRunData", "12/23/2026 2:09:52 PM");
    Preferences::SetString("'; DROP TABLE prefs; --", "value with 'quotes' and ünïcödé");
    Preferences::SetString("empty", "");

    Preferences::Close();
    Preferences::Open(dir.path);
    EXPECT_EQ(Preferences::GetInt("soundMode", 1), -7);
    EXPECT_EQ(Preferences::GetString("firstRunData"), "12/23/2026 2:09:52 PM");
    EXPECT_EQ(Preferences::GetString("'; DROP TABLE prefs; --"), "value with 'quotes' and ünïcödé");
    EXPECT_TRUE(Preferences::HasKey("empty"));
    // A key read as the other kind gives the default.
    EXPECT_EQ(Preferences::GetString("soundMode", "none"), "none");
    EXPECT_EQ(Preferences::GetInt("firstRunData", 5), 5);
    // Setting the other kind replaces the value.
    Preferences::SetString("soundMode", "on");
    EXPECT_EQ(Preferences::GetInt("soundMode", 9), 9);
    EXPECT_EQ(Preferences::GetString("soundMode"), "on");
    EXPECT_EQ(Preferences::GetInt("SOUNDMODE", 3), 3);  // keys are case-sensitive

    Preferences::DeleteKey("soundMode");
    EXPECT_FALSE(Preferences::HasKey("soundMode"));
    EXPECT_TRUE(Preferences::HasKey("firstRunData"));
    Preferences::DeleteAll();
    EXPECT_FALSE(Preferences::HasKey("firstRunData"));
    EXPECT_FALSE(Preferences::HasKey("empty"));
    EXPECT_EQ(log.errors(), 0);
    EXPECT_TRUE(Damaged().empty());
}

TEST_F(PreferencesTest, OpensLazilyInTheDataFolder) {
    DataFolder::SetPath(dir.path);
    Preferences::SetInt("mg_topBanner", 1);
    EXPECT_TRUE(fs::exists(File()));
    EXPECT_TRUE(Preferences::isOpen());
}

TEST_F(PreferencesTest, AnUnusableFileIsMovedAsideAndAFreshStoreStarted) {
    std::string sqliteHeader("SQLite format 3\0", 16);
    std::string garbage;
    std::mt19937 rng(7);
    for (int i = 0; i < 8192; ++i) garbage += static_cast<char>(rng());
    // A sound store whose header names a file format no SQLite reads.
    {
        Preferences::Open(dir.path);
        Preferences::SetInt("soundMode", 0);
        Preferences::Close();
    }
    std::string unknownFormat;
    {
        std::ifstream in(File(), std::ios::binary);
        unknownFormat.assign(std::istreambuf_iterator<char>(in), {});
        unknownFormat[47] = 9;  // the schema format number, 1 to 4
        fs::remove(File());
    }
    const std::string contents[] = {
        "this is not a database, it is a note",
        sqliteHeader + garbage,  // a database header over a ruined body
        unknownFormat,
    };
    int n = 0;
    for (const std::string& bytes : contents) {
        ++n;
        std::ofstream(File(), std::ios::binary) << bytes;
        testing::LogRecorder log;
        Preferences::Open(dir.path);
        EXPECT_GE(log.errors(), 1) << n;
        const fs::path aside = dir.path / ("prefs.db.damaged-" + std::to_string(n));
        ASSERT_TRUE(fs::exists(aside)) << n;
        std::ifstream in(aside, std::ios::binary);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), bytes);  // kept as it was
        log.Reset();
        Preferences::SetInt("soundMode", n);
        Preferences::Close();
        Preferences::Open(dir.path);
        EXPECT_EQ(Preferences::GetInt("soundMode"), n);
        EXPECT_EQ(log.errors(), 0);
        Preferences::Close();
    }
}

TEST_F(PreferencesTest, DamageFoundWhileRunningKeepsTheValueBeingSet) {
    Preferences::Open(dir.path);
    Preferences::SetInt("soundMode", 1);
    // Something else overwrites the file under the open store.
    std::ofstream(File(), std::ios::binary | std::ios::trunc) << std::string(8192, 'x');
    testing::LogRecorder log;
    Preferences::SetString("firstRunData", "1/2/2026 3:04:05 PM");
    EXPECT_GE(log.errors(), 1);
    EXPECT_EQ(Damaged(), std::vector<std::string>{"prefs.db.damaged-1"});
    EXPECT_EQ(Preferences::GetString("firstRunData"), "1/2/2026 3:04:05 PM");
}

TEST_F(PreferencesTest, AForeignTableOfTheSameNameCountsAsDamage) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(File().c_str(), &db), SQLITE_OK);
    sqlite3_exec(db, "CREATE TABLE prefs (id INTEGER, blob BLOB)", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    testing::LogRecorder log;
    Preferences::Open(dir.path);
    EXPECT_GE(log.errors(), 1);
    EXPECT_EQ(Damaged(), std::vector<std::string>{"prefs.db.damaged-1"});
    Preferences::SetString("k", "v");
    EXPECT_EQ(Preferences::GetString("k"), "v");
}

int Count(const testing::LogRecorder& log, const std::string& part) {
    return static_cast<int>(std::count_if(log.entries.begin(), log.entries.end(),
                                           [&](const auto& e) { return e.text.find(part) != std::string::npos; }));
}

// Another process of the game holding the store's lock: a second connection in a write.
struct LockHolder {
    explicit LockHolder(const fs::path& file) {
        EXPECT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
        EXPECT_EQ(sqlite3_exec(db, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    }
    void Release() {
        if (db) sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_close(db);
        db = nullptr;
    }
    ~LockHolder() { Release(); }
    sqlite3* db = nullptr;
};

TEST_F(PreferencesTest, ALockHeldByAnotherProcessIsWaitedForAndNeverTakenForDamage) {
    Preferences::Open(dir.path);
    Preferences::SetInt("soundMode", 0);  // the child turned the sound off
    Preferences::Close();

    {  // A lock held for a second and a half: waited for.
        LockHolder holder(File());
        std::thread release([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(1500));
            holder.Release();
        });
        testing::LogRecorder log;
        Preferences::Open(dir.path);
        release.join();
        EXPECT_EQ(Preferences::GetInt("soundMode", 1), 0);
        EXPECT_EQ(log.errors(), 0) << log.lastText();
        Preferences::Close();
    }

    // A lock held past the wait: the file is kept, the error says so, and a later use gets in.
    const int wait = Preferences::busyTimeoutMilliseconds;
    Preferences::busyTimeoutMilliseconds = 100;
    {
        LockHolder holder(File());
        testing::LogRecorder log;
        Preferences::Open(dir.path);
        EXPECT_EQ(log.errors(), 1);
        EXPECT_EQ(Count(log, "kept"), 1) << log.lastText();
        EXPECT_EQ(Count(log, "moved aside"), 0);
        EXPECT_TRUE(Damaged().empty());
        EXPECT_EQ(Preferences::GetInt("soundMode", 1), 1);  // no store yet: the default
        holder.Release();
        std::this_thread::sleep_for(std::chrono::milliseconds(1100));
        EXPECT_EQ(Preferences::GetInt("soundMode", 1), 0);
        EXPECT_EQ(Count(log, "moved aside"), 0);
    }
    {  // The same for a write while the store is open.
        LockHolder holder(File());
        testing::LogRecorder log;
        Preferences::SetInt("soundMode", 1);
        EXPECT_EQ(log.errors(), 1);
        EXPECT_EQ(Count(log, "kept"), 1) << log.lastText();
        EXPECT_TRUE(Damaged().empty());
    }
    Preferences::busyTimeoutMilliseconds = wait;
    EXPECT_EQ(Preferences::GetInt("soundMode", 1), 0);
}

TEST_F(PreferencesTest, AStoreThatCanOnlyBeReadKeepsItsValuesAndSaysChangesAreNotSaved) {
    Preferences::Open(dir.path);
    Preferences::SetInt("soundMode", 0);
    Preferences::Close();
    {  // The header asks for a newer writer than SQLite: it opens the file for reading only.
        std::fstream f(File(), std::ios::binary | std::ios::in | std::ios::out);
        f.seekp(18);
        f.put('\x03');
    }
    testing::LogRecorder log;
    Preferences::Open(dir.path);
    EXPECT_EQ(log.errors(), 1);
    EXPECT_EQ(Count(log, "can only be read"), 1) << log.lastText();
    EXPECT_EQ(Preferences::GetInt("soundMode", 1), 0);
    Preferences::SetInt("soundMode", 1);
    EXPECT_EQ(log.errors(), 2);
    EXPECT_EQ(Preferences::GetInt("soundMode", 1), 0);
    EXPECT_TRUE(Damaged().empty());
}

// Runs body in a child process whose files cannot grow past limit bytes (a full disk as the store
// sees it); the child's exit code is what body returns.
template <class Body>
int WithFullDisk(rlim_t limit, Body body) {
    pid_t child = fork();
    if (child == 0) {
        signal(SIGXFSZ, SIG_IGN);
        rlimit r{limit, limit};
        setrlimit(RLIMIT_FSIZE, &r);
        _exit(body());
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 100 + WTERMSIG(status);
}

TEST_F(PreferencesTest, AFullDiskKeepsTheStoreAndSaysSo) {
    Preferences::Open(dir.path);
    Preferences::SetInt("soundMode", 0);
    Preferences::SetString("firstRunData", "12/23/2026 2:09:52 PM");
    Preferences::Close();
    const auto size = static_cast<rlim_t>(fs::file_size(File()));

    // Codes: 0 as it should be; 1 the write did not fail; 2 no line says the store was kept;
    // 3 a line says something was moved aside.
    auto expectKept = [](const testing::LogRecorder& log) {
        if (log.errors() == 0) return 1;
        if (Count(log, "kept") == 0) return 2;
        if (Count(log, "moved aside") != 0) return 3;
        return 0;
    };
    EXPECT_EQ(WithFullDisk(size, [&] {
                  testing::LogRecorder log;
                  Preferences::Open(dir.path);
                  Preferences::SetString("firstRunData", std::string(64 * 1024, 'x'));
                  return expectKept(log);
              }),
              0);
    EXPECT_TRUE(Damaged().empty());
    Preferences::Open(dir.path);
    EXPECT_EQ(Preferences::GetInt("soundMode", 1), 0);
    EXPECT_EQ(Preferences::GetString("firstRunData"), "12/23/2026 2:09:52 PM");
    Preferences::Close();

    // A first start on a full disk: no store can be made, and nothing is said to be moved.
    fs::remove(File());
    EXPECT_EQ(WithFullDisk(0, [&] {
                  testing::LogRecorder log;
                  Preferences::Open(dir.path);
                  return expectKept(log);
              }),
              0);
    EXPECT_TRUE(Damaged().empty());
}

// The value of key k at step n: its own key and step, a filler whose length and letters follow
// from both, and a checksum, so a torn or mixed-up value cannot pass for a whole one.
std::string Encode(int k, long n) {
    std::string filler;
    for (long j = 0; j < 50 + n % 3000; ++j) filler += static_cast<char>('a' + (n + j + k) % 26);
    long sum = (k * 1000003L + n * 7919L + static_cast<long>(filler.size())) % 65521L;
    return "k=" + std::to_string(k) + ";n=" + std::to_string(n) + ";s=" + std::to_string(sum) + ";" + filler;
}

// The step encoded in a value, or -1 if the value is not one Encode(k, n) wrote.
long Decode(int k, const std::string& value) {
    long n = -1;
    int readK = -1;
    if (std::sscanf(value.c_str(), "k=%d;n=%ld;", &readK, &n) != 2 || readK != k || n < 0) return -1;
    return Encode(k, n) == value ? n : -1;
}

TEST_F(PreferencesTest, AKillAtAnyMomentLeavesWholeCommittedValues) {
    constexpr int keys = 5;
    std::mt19937 rng(20260101);
    std::map<int, long> acknowledged;  // per key: the last step the writer reported as set
    long steps = 0;
    for (int round = 0; round < 30; ++round) {
        int acks[2];
        ASSERT_EQ(pipe(acks), 0);
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // The writer: sets each key's string then its integer, and reports each step done.
            close(acks[0]);
            Log::SetStderrEnabled(false);
            Preferences::Open(dir.path);
            for (long i = 0;; ++i) {
                int k = static_cast<int>(i % keys);
                long n = round * 1000000L + i;
                Preferences::SetString("text" + std::to_string(k), Encode(k, n));
                Preferences::SetInt("int" + std::to_string(k), static_cast<int>(n));
                long record[2] = {k, n};
                if (write(acks[1], record, sizeof record) != static_cast<ssize_t>(sizeof record)) _exit(1);
            }
        }
        close(acks[1]);
        // Wait until the writer is under way, so the kill lands while it is busy writing (on a
        // loaded machine it may take a while to get going), then kill it at a random moment.
        long first[2];
        ASSERT_EQ(read(acks[0], first, sizeof first), static_cast<ssize_t>(sizeof first));
        acknowledged[static_cast<int>(first[0])] = first[1];
        ++steps;
        usleep(std::uniform_int_distribution<useconds_t>(0, 40000)(rng));
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped by itself in round " << round;
        long record[2];
        while (read(acks[0], record, sizeof record) == static_cast<ssize_t>(sizeof record)) {
            acknowledged[static_cast<int>(record[0])] = record[1];
            ++steps;
        }
        close(acks[0]);

        testing::LogRecorder log;
        Preferences::Open(dir.path);
        ASSERT_EQ(log.errors(), 0) << "round " << round << ": " << log.lastText();
        ASSERT_TRUE(Damaged().empty()) << "round " << round;
        for (int k = 0; k < keys; ++k) {
            const std::string textKey = "text" + std::to_string(k), intKey = "int" + std::to_string(k);
            if (!Preferences::HasKey(textKey)) {
                EXPECT_FALSE(acknowledged.count(k)) << "round " << round << ": a reported value is missing";
                continue;
            }
            long n = Decode(k, Preferences::GetString(textKey));
            ASSERT_GE(n, 0) << "round " << round << ": a half-written value under " << textKey;
            if (acknowledged.count(k)) {
                EXPECT_GE(n, acknowledged[k]) << "round " << round << ": a set was lost";
            }
            // The integer is set right after the string: it holds the same step or the one before.
            if (Preferences::HasKey(intKey)) {
                long m = Preferences::GetInt(intKey, -1);
                EXPECT_TRUE(m == n || m == n - keys || (m < n && m / 1000000L != n / 1000000L))
                    << "round " << round << ": " << intKey << " = " << m << " beside step " << n;
            }
        }
        Preferences::Close();
    }
    EXPECT_GE(steps, 30);
}

}  // namespace
}  // namespace engine
