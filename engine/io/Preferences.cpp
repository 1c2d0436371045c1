#include "engine/io/Preferences.h"

#include <sqlite3.h>

#include <chrono>
#include <optional>
#include <system_error>
#include <variant>

#include "engine/device/Log.h"
#include "engine/io/DataFolder.h"
#include "engine/io/LocalFile.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

enum class Kind { Int = 0, String = 1 };

// One prepared statement, finalised with the store.
struct Statement {
    sqlite3_stmt* stmt = nullptr;
    void Finalize() {
        sqlite3_finalize(stmt);
        stmt = nullptr;
    }
};

struct Store {
    sqlite3* db = nullptr;
    fs::path folder;
    Statement select, upsert, remove, removeAll;
};

Store store;

std::string DbError(sqlite3* db) { return db ? sqlite3_errmsg(db) : "out of memory"; }

void CloseStore() {
    store.select.Finalize();
    store.upsert.Finalize();
    store.remove.Finalize();
    store.removeAll.Finalize();
    if (store.db) sqlite3_close_v2(store.db);
    store.db = nullptr;
}

bool Exec(sqlite3* db, const char* sql, std::string& error) {
    char* message = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &message) == SQLITE_OK) return true;
    error = std::string(sql) + ": " + (message ? message : DbError(db));
    sqlite3_free(message);
    return false;
}

// The single-text answer of a pragma ("ok", "delete").
std::optional<std::string> PragmaText(sqlite3* db, const char* sql, std::string& error) {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) != SQLITE_OK) {
        error = std::string(sql) + ": " + DbError(db);
        return std::nullopt;
    }
    std::optional<std::string> result;
    int rc = sqlite3_step(stmt);
    if (rc == SQLITE_ROW) {
        const unsigned char* text = sqlite3_column_text(stmt, 0);
        result = text ? reinterpret_cast<const char*>(text) : "";
    } else {
        error = std::string(sql) + ": " + DbError(db);
    }
    sqlite3_finalize(stmt);
    return result;
}

bool Prepare(const char* sql, Statement& out, std::string& error) {
    if (sqlite3_prepare_v2(store.db, sql, -1, &out.stmt, nullptr) == SQLITE_OK) return true;
    error = std::string(sql) + ": " + DbError(store.db);
    return false;
}

bool IsDamage(int rc) { return (rc & 0xff) == SQLITE_CORRUPT || (rc & 0xff) == SQLITE_NOTADB; }

// Why a store could not be opened: damage (the file is not a sound store of ours, and never will
// be) or a passing condition (a lock held too long, a full disk, a folder that cannot be written)
// that leaves the file as it is.
enum class OpenResult { Ok, Damaged, Passing };

OpenResult Failed(std::string& error, const std::string& what) {
    const int rc = store.db ? sqlite3_extended_errcode(store.db) : SQLITE_NOMEM;
    error = what;
    return IsDamage(rc) ? OpenResult::Damaged : OpenResult::Passing;
}

// Opens the file and makes sure it is a sound store with our table.
OpenResult TryOpen(const fs::path& file, std::string& error) {
    int rc = sqlite3_open_v2(file.c_str(), &store.db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                             nullptr);
    if (rc != SQLITE_OK) return Failed(error, "open: " + DbError(store.db));
    // Another process of the game may hold the file for a moment: wait for it rather than fail.
    sqlite3_busy_timeout(store.db, Preferences::busyTimeoutMilliseconds);
    // Reading the file is what first tells SQLite whether it is a database at all, and a hot
    // journal left by a killed writer is rolled back here.
    std::string why;
    auto check = PragmaText(store.db, "PRAGMA quick_check", why);
    if (!check) {
        // At the first read, a plain error is a header SQLite cannot read ("unsupported file
        // format"): as lasting as a file that is not a database at all.
        const bool unreadable = store.db && sqlite3_extended_errcode(store.db) == SQLITE_ERROR;
        const OpenResult result = Failed(error, why);
        return unreadable ? OpenResult::Damaged : result;
    }
    if (*check != "ok") {
        error = "quick_check: " + *check;
        return OpenResult::Damaged;
    }
    // A rollback journal with full syncs: a commit is on disk when the set returns, and at rest
    // the store is the one file prefs.db.
    auto mode = PragmaText(store.db, "PRAGMA journal_mode=DELETE", why);
    if (!mode) return Failed(error, why);
    if (!Exec(store.db, "PRAGMA synchronous=FULL", why)) return Failed(error, why);
    if (!Exec(store.db,
              "CREATE TABLE IF NOT EXISTS prefs ("
              "key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, int_value INTEGER, text_value TEXT)",
              why))
        return Failed(error, why);
    const bool prepared =
        Prepare("SELECT kind, int_value, text_value FROM prefs WHERE key = ?1", store.select, why) &&
        Prepare("INSERT OR REPLACE INTO prefs (key, kind, int_value, text_value) VALUES (?1, ?2, ?3, ?4)",
                store.upsert, why) &&
        Prepare("DELETE FROM prefs WHERE key = ?1", store.remove, why) && Prepare("DELETE FROM prefs", store.removeAll, why);
    if (prepared) return OpenResult::Ok;
    // A table of our name with other columns is a file that is not our store: damage as well.
    const int code = sqlite3_extended_errcode(store.db);
    error = why;
    return IsDamage(code) || code == SQLITE_ERROR ? OpenResult::Damaged : OpenResult::Passing;
}

// Renames the damaged file (and any journal beside it, which belongs to it) to the first free
// prefs.db.damaged-<n>, so nothing is destroyed and the next open starts clean. Says in one line
// what it did; says nothing when there was nothing to move.
void MoveAside(const fs::path& file) {
    std::error_code ec;
    const fs::path aside = LocalFile::FreeName(file, ".damaged-");
    bool moved = false, removed = false;
    for (const char* suffix : {"", "-journal", "-wal", "-shm"}) {
        fs::path from = file;
        from += suffix;
        if (!fs::exists(from, ec)) continue;
        fs::path to = aside;
        to += suffix;
        fs::rename(from, to, ec);
        if (!ec) {
            moved = true;
            continue;
        }
        // Cannot rename (read-only folder?): removing is the only way to a working store.
        Log::Error("Preferences: cannot move " + from.string() + " aside: " + ec.message());
        if (fs::remove(from, ec)) removed = true;
    }
    if (moved)
        Log::Error("Preferences: the store " + file.string() + " was damaged; moved aside to " + aside.string() +
                   ", starting a fresh store");
    else if (removed)
        Log::Error("Preferences: the store " + file.string() + " was damaged and could only be removed; starting a fresh store");
}

// After a passing failure the store is tried again, but not on every call (each try may wait for
// the lock).
using Clock = std::chrono::steady_clock;
std::optional<Clock::time_point> retryAt;

void OpenAt(const fs::path& folder) {
    CloseStore();
    retryAt.reset();
    store.folder = folder;
    std::error_code ec;
    fs::create_directories(folder, ec);
    const fs::path file = folder / Preferences::fileName;
    std::string error;
    OpenResult result = TryOpen(file, error);
    if (result == OpenResult::Ok) {
        // Readable but not writable (a file without write permission, or a header asking for a
        // newer writer): the values are used, and it is said once that changes are not kept.
        if (sqlite3_db_readonly(store.db, "main") == 1)
            Log::Error("Preferences: the store " + file.string() + " can only be read; changes will not be saved");
        return;
    }
    CloseStore();
    if (result == OpenResult::Passing) {
        Log::Error("Preferences: cannot use " + file.string() + " now: " + error +
                   "; the store is kept as it is and tried again later");
        retryAt = Clock::now() + std::chrono::seconds(1);
        return;
    }
    Log::Error("Preferences: cannot use " + file.string() + ": " + error);
    MoveAside(file);
    error.clear();
    if (TryOpen(file, error) == OpenResult::Ok) return;
    CloseStore();
    // Nothing more to try: the game runs on, with defaults and without saving.
    Log::Error("Preferences: cannot create a fresh store at " + file.string() + ": " + error);
}

bool Ready() {
    if (!store.db) {
        if (store.folder.empty()) {
            OpenAt(DataFolder::Path());
        } else if (retryAt && Clock::now() >= *retryAt) {
            OpenAt(store.folder);
        }
        // Otherwise it was opened before and failed: do not retry on every call.
    }
    return store.db != nullptr;
}

// Runs a prepared write to its end. The file found damaged while the game runs is moved aside
// and the write made once more on the fresh store, so the value set is not lost.
template <class Bind>
void RunWrite(Statement Store::*which, const char* what, const std::string& key, Bind bind) {
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (!Ready()) {
            Log::Error(std::string("Preferences.") + what + "(\"" + key + "\"): no store open");
            return;
        }
        sqlite3_stmt* stmt = (store.*which).stmt;
        bind(stmt);
        int rc = sqlite3_step(stmt);
        std::string message = DbError(store.db);
        sqlite3_reset(stmt);
        sqlite3_clear_bindings(stmt);
        if (rc == SQLITE_DONE) return;
        if (!IsDamage(rc)) {
            // A full disk, a lock held too long: the store is sound, only this change is lost.
            Log::Error(std::string("Preferences.") + what + "(\"" + key + "\") failed: " + message +
                       "; the store is kept as it was, without this change");
            return;
        }
        Log::Error(std::string("Preferences.") + what + "(\"" + key + "\") failed: " + message);
        fs::path folder = store.folder;
        CloseStore();
        MoveAside(folder / Preferences::fileName);
        OpenAt(folder);
    }
}

using Value = std::variant<long long, std::string>;

std::optional<Value> Lookup(const std::string& key) {
    if (!Ready()) return std::nullopt;
    sqlite3_stmt* stmt = store.select.stmt;
    sqlite3_bind_text(stmt, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    std::optional<Value> result;
    int rc = sqlite3_step(stmt);
    if (rc == SQLITE_ROW) {
        if (sqlite3_column_int(stmt, 0) == static_cast<int>(Kind::Int)) {
            result = static_cast<long long>(sqlite3_column_int64(stmt, 1));
        } else {
            const unsigned char* text = sqlite3_column_text(stmt, 2);
            int size = sqlite3_column_bytes(stmt, 2);
            result = text ? std::string(reinterpret_cast<const char*>(text), static_cast<size_t>(size)) : std::string();
        }
    } else if (rc != SQLITE_DONE) {
        Log::Error("Preferences: reading \"" + key + "\" failed: " + DbError(store.db));
    }
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    return result;
}

}  // namespace

void Preferences::Open(fs::path folder) { OpenAt(folder); }

void Preferences::Close() {
    CloseStore();
    store.folder.clear();
}

bool Preferences::isOpen() { return store.db != nullptr; }

bool Preferences::HasKey(const std::string& key) { return Lookup(key).has_value(); }

int Preferences::GetInt(const std::string& key, int defaultValue) {
    auto value = Lookup(key);
    if (!value || !std::holds_alternative<long long>(*value)) return defaultValue;
    return static_cast<int>(std::get<long long>(*value));
}

std::string Preferences::GetString(const std::string& key, const std::string& defaultValue) {
    auto value = Lookup(key);
    if (!value || !std::holds_alternative<std::string>(*value)) return defaultValue;
    return std::get<std::string>(*value);
}

void Preferences::SetInt(const std::string& key, int value) {
    RunWrite(&Store::upsert, "SetInt", key, [&](sqlite3_stmt* stmt) {
        sqlite3_bind_text(stmt, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
        sqlite3_bind_int(stmt, 2, static_cast<int>(Kind::Int));
        sqlite3_bind_int64(stmt, 3, value);
        sqlite3_bind_null(stmt, 4);
    });
}

void Preferences::SetString(const std::string& key, const std::string& value) {
    RunWrite(&Store::upsert, "SetString", key, [&](sqlite3_stmt* stmt) {
        sqlite3_bind_text(stmt, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
        sqlite3_bind_int(stmt, 2, static_cast<int>(Kind::String));
        sqlite3_bind_null(stmt, 3);
        sqlite3_bind_text(stmt, 4, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
    });
}

bool Preferences::SetStrings(const std::vector<std::pair<std::string, std::string>>& values) {
    if (!Ready()) {
        Log::Error("Preferences.SetStrings: no store open");
        return false;
    }
    std::string error;
    bool ok = Exec(store.db, "BEGIN IMMEDIATE", error);
    for (size_t i = 0; ok && i < values.size(); ++i) {
        const auto& [key, value] = values[i];
        sqlite3_stmt* stmt = store.upsert.stmt;
        sqlite3_bind_text(stmt, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
        sqlite3_bind_int(stmt, 2, static_cast<int>(Kind::String));
        sqlite3_bind_null(stmt, 3);
        sqlite3_bind_text(stmt, 4, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
        ok = sqlite3_step(stmt) == SQLITE_DONE;
        if (!ok) error = DbError(store.db);
        sqlite3_reset(stmt);
        sqlite3_clear_bindings(stmt);
    }
    if (ok) ok = Exec(store.db, "COMMIT", error);
    if (ok) return true;
    std::string ignored;
    if (!sqlite3_get_autocommit(store.db)) Exec(store.db, "ROLLBACK", ignored);
    Log::Error("Preferences.SetStrings(\"" + (values.empty() ? std::string() : values.front().first) + "\", ...) failed: " +
               error + "; the store is kept as it was, without these changes");
    return false;
}

void Preferences::DeleteKey(const std::string& key) {
    RunWrite(&Store::remove, "DeleteKey", key, [&](sqlite3_stmt* stmt) {
        sqlite3_bind_text(stmt, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    });
}

void Preferences::DeleteAll() {
    RunWrite(&Store::removeAll, "DeleteAll", "", [](sqlite3_stmt*) {});
}

}  // namespace engine
