#pragma once
// DataFolder is the app's persistent data folder: the preference store, the promotion cache and
// the analytics log live in it. Files are named by plain names inside the folder. The folder is
// chosen once (--data-dir or the desktop's per-user data folder) and kept for the process.
// Main thread only.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

class DataFolder {
public:
    // Creates the folder if it is missing. False when it cannot be made or is not a folder (the
    // reason in *error, else in the log); the path is kept all the same.
    static bool SetPath(std::filesystem::path path, std::string* error = nullptr);
    // The folder set, else the per-user data folder of the desktop (created on first use):
    // under $XDG_DATA_HOME, else the home folder ($HOME, or the account's home from the system).
    static std::filesystem::path Path();
    // The per-user folder from $XDG_DATA_HOME, else $HOME, else the account's home as the system
    // records it (each unset when null or empty): <base>/<name>/<name>/, with base
    // $XDG_DATA_HOME or <home>/.local/share. nullopt when none is known.
    static std::optional<std::filesystem::path> PerUserPath(const char* xdgDataHome, const char* home,
                                                            const char* accountHome, const std::string& name);

    static bool Exists(std::string_view name);
    // Replaces the file as a whole: the new bytes go to a temporary file in the same folder,
    // reach the disk, then take the old file's name in one rename. A crash at any moment leaves
    // either the old or the new file, never a mix. False, with an error in the log, on failure.
    static bool Write(std::string_view name, std::string_view bytes);
    // The same replacement for any file, on any thread: no log, the reason in `error`. A target
    // that exists and is not a regular file is refused (LocalFile::Replace).
    static bool WriteFile(const std::filesystem::path& file, std::string_view bytes, std::string& error);
    // nullopt when the file is absent (no error: that is a normal cache miss) or cannot be read.
    static std::optional<std::string> Read(std::string_view name);
    // True when a file was removed; false when there was none or it could not be removed.
    static bool Delete(std::string_view name);
    // Appends the line and a line break, flushed to the system at once (the analytics log).
    static bool Append(std::string_view name, std::string_view line);

    // A plain file name: not empty, no path separator, not "." or "..".
    static bool IsValidName(std::string_view name);
};

}  // namespace engine
