/*
 * Small files are kept by plain name in one data folder, which is settled once and then shared by
 * the whole process. SetPath chooses it explicitly; otherwise the first call of Path derives it
 * from the environment or the account and creates it. The operations that take a name pass it
 * through Resolve, which refuses names that could lead out of the folder before the disk is
 * touched. Failures are logged and returned as false or nullopt, while a file that is merely
 * absent is not logged.
 */
#include "engine/io/DataFolder.h"

#include <fcntl.h>
#include <pwd.h>
#include <unistd.h>

#include <SDL.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <system_error>
#include <vector>

#include "engine/device/Device.h"
#include "engine/device/Log.h"
#include "engine/io/LocalFile.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

// Empty until SetPath or the first Path call; there is no lock around it.
std::optional<fs::path> folder;

// Call it right after the failed call, before another one can change errno.
std::string Errno() { return std::strerror(errno); }

bool EnsureFolder(const fs::path& path, std::string& error) {
    std::error_code ec;
    fs::create_directories(path, ec);
    // A folder that already exists counts as success.
    if (!ec && fs::is_directory(path, ec)) return true;
    error = "cannot make the folder " + path.string() + ": " + (ec ? ec.message() : "a file of that name is in the way");
    return false;
}

// The name as a path inside the folder, or nullopt (with an error) for a name that would leave it.
std::optional<fs::path> Resolve(std::string_view name, std::string_view operation) {
    if (!DataFolder::IsValidName(name)) {
        Log::Error("DataFolder." + std::string(operation) + ": refused the name \"" + std::string(name) +
                   "\": a data file is a plain file name");
        return std::nullopt;
    }
    return DataFolder::Path() / fs::path(std::string(name));
}

}  // namespace

bool DataFolder::IsValidName(std::string_view name) {
    if (name.empty() || name == "." || name == "..") return false;
    // The explicit length 3 keeps the zero character in the set; without it the view would end
    // before it. A zero inside a name would cut the path short at c_str().
    return name.find_first_of(std::string_view("/\\\0", 3)) == std::string_view::npos;
}

bool DataFolder::SetPath(fs::path path, std::string* error) {
    std::string why;
    const bool made = EnsureFolder(path, why);
    if (!made) {
        if (error) *error = why;
        else Log::Error("DataFolder: " + why);
    }
    // The path is taken even if the folder could not be made, so later operations fail there
    // instead of falling back to the per-user folder.
    folder = std::move(path);
    return made;
}

// The first source that is set and not empty wins. The name appears twice, as organisation and
// application, as in the SDL_GetPrefPath call below: home "/home/u" and name "Game" give
// "/home/u/.local/share/Game/Game/". The empty last part adds the closing slash.
std::optional<fs::path> DataFolder::PerUserPath(const char* xdgDataHome, const char* home, const char* accountHome,
                                                 const std::string& name) {
    auto given = [](const char* v) { return v && *v; };
    if (given(xdgDataHome)) return fs::path(xdgDataHome) / name / name / "";
    if (given(home)) return fs::path(home) / ".local" / "share" / name / name / "";
    if (given(accountHome)) return fs::path(accountHome) / ".local" / "share" / name / name / "";
    return std::nullopt;
}

fs::path DataFolder::Path() {
    // Decided once: later changes to the environment have no effect.
    if (!folder) {
        const std::string& name = Device::program().dataFolder;
#ifdef __EMSCRIPTEN__
        // The browser's folder, kept in the page's storage.
        std::optional<fs::path> perUser;
        if (char* pref = SDL_GetPrefPath(name.c_str(), name.c_str())) {
            // The path copies the string, which SDL allocated and SDL_free must release.
            perUser = fs::path(pref);
            SDL_free(pref);
        }
#else
        // Without HOME (a service, a scrubbed environment) the home folder is the account's own,
        // as the system records it.
        std::vector<char> buffer(16384);
        passwd entry{};
        passwd* account = nullptr;
        // An unknown user is no error for getpwuid_r: it returns 0 and leaves account null. The
        // strings of a found entry lie in buffer, which must therefore live until PerUserPath has
        // copied them.
        if (getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &account) != 0) account = nullptr;
        std::optional<fs::path> perUser =
            PerUserPath(std::getenv("XDG_DATA_HOME"), std::getenv("HOME"), account ? account->pw_dir : nullptr, name);
#endif
        if (perUser) {
            folder = std::move(*perUser);
        } else {
            // No per-user folder at all: keep the run going with a folder beside the working one.
            Log::Error("DataFolder: no per-user data folder (no HOME, and the system knows no home for this account)");
            // current_path is absolute, so a later change of the working folder does not move the
            // data.
            folder = fs::current_path() / (name + "Data");
        }
        std::string why;
        // On failure the path is still kept, and making the folder is not tried again.
        if (!EnsureFolder(*folder, why)) Log::Error("DataFolder: " + why);
    }
    return *folder;
}

bool DataFolder::Exists(std::string_view name) {
    auto path = Resolve(name, "Exists");
    if (!path) return false;
    std::error_code ec;
    // False for a folder of that name, and also when the check itself fails.
    return fs::is_regular_file(*path, ec);
}

bool DataFolder::WriteFile(const fs::path& file, std::string_view bytes, std::string& error) {
    return LocalFile::Replace(file, bytes, error);
}

bool DataFolder::Write(std::string_view name, std::string_view bytes) {
    auto path = Resolve(name, "Write");
    if (!path) return false;
    std::string error;
    if (!WriteFile(*path, bytes, error)) {
        Log::Error("DataFolder.Write: " + error);
        return false;
    }
    return true;
}

std::optional<std::string> DataFolder::Read(std::string_view name) {
    auto path = Resolve(name, "Read");
    if (!path) return std::nullopt;
    int fd = ::open(path->c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        // A missing file is an ordinary answer, so it gives nullopt without a log entry.
        if (errno != ENOENT) Log::Error("DataFolder.Read: cannot open " + std::string(name) + ": " + Errno());
        return std::nullopt;
    }
    std::string data;
    char buffer[65536];
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            // A signal interrupted the read before any data came; it is simply repeated.
            if (errno == EINTR) continue;
            Log::Error("DataFolder.Read: cannot read " + std::string(name) + ": " + Errno());
            ::close(fd);
            // What was read so far is dropped, so a caller never gets part of a file as the whole.
            return std::nullopt;
        }
        // End of file. An empty file thus returns an empty string, distinct from nullopt.
        if (n == 0) break;
        data.append(buffer, static_cast<size_t>(n));
    }
    ::close(fd);
    return data;
}

bool DataFolder::Delete(std::string_view name) {
    auto path = Resolve(name, "Delete");
    if (!path) return false;
    if (::unlink(path->c_str()) != 0) {
        if (errno != ENOENT) Log::Error("DataFolder.Delete: cannot delete " + std::string(name) + ": " + Errno());
        // Also false when there was nothing to delete.
        return false;
    }
    return true;
}

bool DataFolder::Append(std::string_view name, std::string_view line) {
    auto path = Resolve(name, "Append");
    if (!path) return false;
    // O_APPEND puts each write at the current end of the file, even if another process has added
    // to it meanwhile.
    int fd = ::open(path->c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0) {
        Log::Error("DataFolder.Append: cannot open " + std::string(name) + ": " + Errno());
        return false;
    }
    // One write for line and break, so a reader never sees a line without its end.
    std::string text(line);
    text += '\n';
    bool ok = LocalFile::WriteAll(fd, text);
    // Saved before close, which may overwrite errno.
    std::string error = ok ? "" : Errno();
    ::close(fd);
    if (!ok) Log::Error("DataFolder.Append: cannot write " + std::string(name) + ": " + error);
    return ok;
}

}  // namespace engine
