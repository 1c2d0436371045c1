#include "engine/io/DataFolder.h"

#include <fcntl.h>
#include <unistd.h>

#include <SDL.h>

#include <cerrno>
#include <cstring>
#include <system_error>

#include "engine/device/Device.h"
#include "engine/device/Log.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

std::optional<fs::path> folder;

std::string Errno() { return std::strerror(errno); }

bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        bytes.remove_prefix(static_cast<size_t>(n));
    }
    return true;
}

void EnsureFolder(const fs::path& path) {
    std::error_code ec;
    fs::create_directories(path, ec);
    if (ec) Log::Error("DataFolder: cannot create " + path.string() + ": " + ec.message());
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

// A rename is only durable once the folder's own entry list reaches the disk.
void SyncFolder(const fs::path& path) {
    int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

}  // namespace

bool DataFolder::IsValidName(std::string_view name) {
    if (name.empty() || name == "." || name == "..") return false;
    return name.find_first_of(std::string_view("/\\\0", 3)) == std::string_view::npos;
}

void DataFolder::SetPath(fs::path path) {
    EnsureFolder(path);
    folder = std::move(path);
}

fs::path DataFolder::Path() {
    if (!folder) {
        const std::string& name = Device::program().dataFolder;
        if (char* pref = SDL_GetPrefPath(name.c_str(), name.c_str())) {
            folder = fs::path(pref);
            SDL_free(pref);
        } else {
            // No per-user folder (no HOME): keep the run going with a folder beside the working one.
            Log::Error(std::string("DataFolder: no per-user data folder: ") + SDL_GetError());
            folder = fs::current_path() / (name + "Data");
        }
        EnsureFolder(*folder);
    }
    return *folder;
}

bool DataFolder::Exists(std::string_view name) {
    auto path = Resolve(name, "Exists");
    if (!path) return false;
    std::error_code ec;
    return fs::is_regular_file(*path, ec);
}

bool DataFolder::WriteFile(const fs::path& file, std::string_view bytes, std::string& error) {
    std::string temp = file.string() + ".tmp-XXXXXX";
    int fd = ::mkstemp(temp.data());
    if (fd < 0) {
        error = "cannot create a file in " + file.parent_path().string() + ": " + Errno();
        return false;
    }
    bool ok = WriteAll(fd, bytes) && ::fsync(fd) == 0;
    error = ok ? "" : Errno();
    ok = (::close(fd) == 0) && ok;
    if (ok && ::rename(temp.c_str(), file.c_str()) != 0) {
        ok = false;
        error = Errno();
    }
    if (!ok) {
        if (error.empty()) error = Errno();
        ::unlink(temp.c_str());
        error = "cannot write " + file.filename().string() + ": " + error;
        return false;
    }
    SyncFolder(file.parent_path());
    return true;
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
        if (errno != ENOENT) Log::Error("DataFolder.Read: cannot open " + std::string(name) + ": " + Errno());
        return std::nullopt;
    }
    std::string data;
    char buffer[65536];
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) continue;
            Log::Error("DataFolder.Read: cannot read " + std::string(name) + ": " + Errno());
            ::close(fd);
            return std::nullopt;
        }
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
        return false;
    }
    return true;
}

bool DataFolder::Append(std::string_view name, std::string_view line) {
    auto path = Resolve(name, "Append");
    if (!path) return false;
    int fd = ::open(path->c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0) {
        Log::Error("DataFolder.Append: cannot open " + std::string(name) + ": " + Errno());
        return false;
    }
    // One write for line and break, so a reader never sees a line without its end.
    std::string text(line);
    text += '\n';
    bool ok = WriteAll(fd, text);
    std::string error = ok ? "" : Errno();
    ::close(fd);
    if (!ok) Log::Error("DataFolder.Append: cannot write " + std::string(name) + ": " + error);
    return ok;
}

}  // namespace engine
