#pragma once
// Preferences is the key-value store of the game (integers and strings) in one SQLite file,
// prefs.db, in the data folder. Every set is committed before it returns, so a crash or a kill at
// any instant leaves each key with its old or its new value. A damaged file (SQLite finds it is
// not a database, or corrupt) is moved aside and a fresh store started: the game never fails to
// start over its settings. A passing fault (another process holding the lock past the wait, a
// full disk) keeps the file as it is; the change at hand is lost and said so. The store is opened on
// first use (or by Open) and stays open for the process. Main thread only.
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace engine {

class Preferences {
public:
    // Opens (or creates) folder/prefs.db, closing the store open before. Never throws: a damaged
    // file is renamed to prefs.db.damaged-<n> and a fresh one is made; one that cannot be used
    // for now is kept and tried again at a use a little later.
    static void Open(std::filesystem::path folder);
    static void Close();
    static bool isOpen();

    static bool HasKey(const std::string& key);
    // The default when the key is absent or holds a string.
    static int GetInt(const std::string& key, int defaultValue = 0);
    static void SetInt(const std::string& key, int value);
    // The default when the key is absent or holds an integer.
    static std::string GetString(const std::string& key, const std::string& defaultValue = "");
    static void SetString(const std::string& key, const std::string& value);
    // Sets every key in one commit: afterwards all hold their new values, or (false, with an
    // error in the log) all still hold their old ones, whatever happened meanwhile.
    static bool SetStrings(const std::vector<std::pair<std::string, std::string>>& values);
    static void DeleteKey(const std::string& key);
    static void DeleteAll();

#ifdef __EMSCRIPTEN__
    // The browser build keeps the same guarantees in a JSON file written whole and renamed into
    // place (engine/io/web/Preferences.cpp): SQLite would be most of the page's download.
    static constexpr const char* fileName = "prefs.json";
#else
    static constexpr const char* fileName = "prefs.db";
#endif
    // How long a read or write waits for a lock another process holds.
    static inline int busyTimeoutMilliseconds = 5000;
};

}  // namespace engine
