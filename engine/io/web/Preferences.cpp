// The browser build's preference store: the same guarantees as the desktop's SQLite file in the
// little code a page should download. The values live in memory and in one JSON file,
// prefs.json, in the data folder; every change writes the whole file beside it and renames it
// into place, so the file holds the old values or the new ones, never half of each (the page then
// copies the data folder to IndexedDB in one transaction). A file that is not a store of ours is
// moved aside to prefs.json.damaged-<n> and a fresh store started; a write that fails (a full
// disk) keeps the file and the values as they were, and says so.
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <system_error>
#include <variant>

#include <nlohmann/json.hpp>

#include "engine/device/Log.h"
#include "engine/io/DataFolder.h"
#include "engine/io/LocalFile.h"
#include "engine/io/Preferences.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

constexpr const char* formatKey = "shadowmatch-preferences";
constexpr int formatVersion = 1;

using Value = std::variant<long long, std::string>;

struct Store {
    bool open = false;
    fs::path folder;
    std::map<std::string, Value> values;
};

Store store;

fs::path File(const fs::path& folder) { return folder / Preferences::fileName; }

// The values of a sound store, or nothing when the text is not one.
std::optional<std::map<std::string, Value>> Parse(const std::string& text, std::string& why) {
    nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        why = "not a JSON object";
        return std::nullopt;
    }
    auto format = doc.find(formatKey);
    if (format == doc.end() || !format->is_number_integer() || format->get<long long>() != formatVersion) {
        why = "not a preference store of this version";
        return std::nullopt;
    }
    auto values = doc.find("values");
    if (values == doc.end() || !values->is_object()) {
        why = "no values";
        return std::nullopt;
    }
    std::map<std::string, Value> out;
    for (auto it = values->begin(); it != values->end(); ++it) {
        if (it->is_number_integer())
            out[it.key()] = it->get<long long>();
        else if (it->is_string())
            out[it.key()] = it->get<std::string>();
        else {
            why = "the value of \"" + it.key() + "\" is neither an integer nor a string";
            return std::nullopt;
        }
    }
    return out;
}

void MoveAside(const fs::path& file) {
    std::error_code ec;
    const fs::path aside = LocalFile::FreeName(file, ".damaged-");
    fs::rename(file, aside, ec);
    if (!ec) {
        Log::Error("Preferences: the store " + file.string() + " was damaged; moved aside to " + aside.string() +
                   ", starting a fresh store");
        return;
    }
    Log::Error("Preferences: cannot move " + file.string() + " aside: " + ec.message());
    if (fs::remove(file, ec))
        Log::Error("Preferences: the store " + file.string() + " was damaged and could only be removed; starting a fresh store");
}

void OpenAt(const fs::path& folder) {
    store = Store{};
    store.folder = folder;
    std::error_code ec;
    fs::create_directories(folder, ec);
    const fs::path file = File(folder);
    // A write cut short leaves only its temporary file: the store itself is whole.
    fs::path partial = file;
    partial += ".new";
    fs::remove(partial, ec);
    if (!fs::exists(file, ec)) {
        store.open = true;
        return;
    }
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    if (!in && !in.eof()) {
        // Unreadable for now: the file is kept, the game runs with defaults and does not save
        // over it.
        Log::Error("Preferences: cannot read " + file.string() + "; the store is kept as it is, changes are not saved");
        return;
    }
    std::string why;
    auto values = Parse(text.str(), why);
    if (values) {
        store.values = std::move(*values);
        store.open = true;
        return;
    }
    Log::Error("Preferences: cannot use " + file.string() + ": " + why);
    MoveAside(file);
    store.open = true;
}

bool Ready() {
    if (!store.open && store.folder.empty()) OpenAt(DataFolder::Path());
    return store.open;
}

// Writes the values as they would be after a change; true when the file now holds them.
bool Save(const std::map<std::string, Value>& values, std::string& why) {
    nlohmann::json doc = {{formatKey, formatVersion}, {"values", nlohmann::json::object()}};
    for (const auto& [key, value] : values) {
        if (const auto* number = std::get_if<long long>(&value))
            doc["values"][key] = *number;
        else
            doc["values"][key] = std::get<std::string>(value);
    }
    const fs::path file = File(store.folder);
    fs::path partial = file;
    partial += ".new";
    std::error_code ec;
    {
        std::string text;
        try {
            text = doc.dump();
        } catch (const nlohmann::json::exception&) {
            why = "the text is not UTF-8";
            return false;
        }
        std::ofstream out(partial, std::ios::binary | std::ios::trunc);
        out << text;
        out.flush();
        if (!out) {
            why = "cannot write " + partial.string();
            out.close();
            fs::remove(partial, ec);
            return false;
        }
    }
    fs::rename(partial, file, ec);
    if (ec) {
        why = "cannot replace " + file.string() + ": " + ec.message();
        fs::remove(partial, ec);
        return false;
    }
    return true;
}

template <class Change>
bool Write(const char* what, const std::string& key, Change change) {
    if (!Ready()) {
        Log::Error(std::string("Preferences.") + what + "(\"" + key + "\"): no store open");
        return false;
    }
    auto next = store.values;
    change(next);
    std::string why;
    if (!Save(next, why)) {
        Log::Error(std::string("Preferences.") + what + "(\"" + key + "\") failed: " + why +
                   "; the store is kept as it was, without this change");
        return false;
    }
    store.values = std::move(next);
    return true;
}

const Value* Lookup(const std::string& key) {
    if (!Ready()) return nullptr;
    auto it = store.values.find(key);
    return it == store.values.end() ? nullptr : &it->second;
}

}  // namespace

void Preferences::Open(fs::path folder) { OpenAt(folder); }

void Preferences::Close() { store = Store{}; }

bool Preferences::isOpen() { return store.open; }

bool Preferences::HasKey(const std::string& key) { return Lookup(key) != nullptr; }

int Preferences::GetInt(const std::string& key, int defaultValue) {
    const Value* value = Lookup(key);
    if (!value || !std::holds_alternative<long long>(*value)) return defaultValue;
    return static_cast<int>(std::get<long long>(*value));
}

std::string Preferences::GetString(const std::string& key, const std::string& defaultValue) {
    const Value* value = Lookup(key);
    if (!value || !std::holds_alternative<std::string>(*value)) return defaultValue;
    return std::get<std::string>(*value);
}

void Preferences::SetInt(const std::string& key, int value) {
    Write("SetInt", key, [&](auto& values) { values[key] = static_cast<long long>(value); });
}

void Preferences::SetString(const std::string& key, const std::string& value) {
    Write("SetString", key, [&](auto& values) { values[key] = value; });
}

bool Preferences::SetStrings(const std::vector<std::pair<std::string, std::string>>& values) {
    // One file written whole: every key changes, or none.
    return Write("SetStrings", values.empty() ? std::string() : values.front().first, [&](auto& all) {
        for (const auto& [key, value] : values) all[key] = value;
    });
}

void Preferences::DeleteKey(const std::string& key) {
    Write("DeleteKey", key, [&](auto& values) { values.erase(key); });
}

void Preferences::DeleteAll() {
    Write("DeleteAll", "", [](auto& values) { values.clear(); });
}

}  // namespace engine
