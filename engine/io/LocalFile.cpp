#include "engine/io/LocalFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>

namespace engine {

namespace fs = std::filesystem;

namespace {

std::string Errno(int error) { return std::strerror(error); }

std::string KindOf(mode_t mode) {
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISFIFO(mode)) return "a pipe";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
    if (S_ISSOCK(mode)) return "a socket";
    if (S_ISLNK(mode)) return "a symbolic link";
    return "not a regular file";
}

// Checks an opened file: a regular file of at most maxBytes. Empty when it is one.
std::string CheckOpened(int fd, const fs::path& file, std::size_t maxBytes, off_t* size) {
    struct stat st {};
    if (::fstat(fd, &st) != 0) return file.string() + ": cannot be read: " + Errno(errno);
    if (!S_ISREG(st.st_mode)) return file.string() + ": refused, it is " + KindOf(st.st_mode) + ", not a regular file";
    if (static_cast<unsigned long long>(st.st_size) > maxBytes)
        return file.string() + ": refused, it is larger than " + LocalFile::SizeText(maxBytes);
    if (size) *size = st.st_size;
    return {};
}

// Opens for reading without waiting: a pipe nobody writes to would hold open() up.
int OpenForReading(const fs::path& file, std::string& error) {
    int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) error = file.string() + ": cannot be read: " + Errno(errno);
    return fd;
}

// The process's file-creation mask, read without changing it (umask() would, for every thread).
mode_t CurrentUmask() {
    std::ifstream in("/proc/self/status");
    for (std::string line; std::getline(in, line);)
        if (line.rfind("Umask:", 0) == 0) return static_cast<mode_t>(std::strtol(line.c_str() + 6, nullptr, 8));
    return 022;
}

// A rename is only durable once the folder's own entry list reaches the disk.
void SyncFolder(const fs::path& folder) {
    int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

}  // namespace

bool LocalFile::WriteAll(int fd, std::string_view bytes) {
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

std::filesystem::path LocalFile::FreeName(const std::filesystem::path& file, std::string_view suffix) {
    std::error_code ec;
    for (int n = 1;; ++n) {
        std::filesystem::path name = file;
        name += std::string(suffix) + std::to_string(n);
        if (!std::filesystem::exists(name, ec)) return name;
    }
}

std::string LocalFile::SizeText(std::size_t bytes) {
    if (bytes >= (1u << 20) && bytes % (1u << 20) == 0) return std::to_string(bytes >> 20) + " MiB";
    if (bytes >= (1u << 10) && bytes % (1u << 10) == 0) return std::to_string(bytes >> 10) + " KiB";
    return std::to_string(bytes) + " bytes";
}

std::string LocalFile::CheckReadable(const fs::path& file, std::size_t maxBytes) {
    std::string error;
    int fd = OpenForReading(file, error);
    if (fd < 0) return error;
    error = CheckOpened(fd, file, maxBytes, nullptr);
    ::close(fd);
    return error;
}

std::optional<std::string> LocalFile::Read(const fs::path& file, std::size_t maxBytes, std::string& error) {
    error.clear();
    int fd = OpenForReading(file, error);
    if (fd < 0) return std::nullopt;
    off_t size = 0;
    error = CheckOpened(fd, file, maxBytes, &size);
    if (!error.empty()) {
        ::close(fd);
        return std::nullopt;
    }
    std::string data;
    data.reserve(static_cast<size_t>(size));
    char buffer[65536];
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) continue;
            error = file.string() + ": cannot be read: " + Errno(errno);
            ::close(fd);
            return std::nullopt;
        }
        if (n == 0) break;
        // A file that grows while it is read is held to the cap all the same.
        if (data.size() + static_cast<size_t>(n) > maxBytes) {
            error = file.string() + ": refused, it is larger than " + SizeText(maxBytes);
            ::close(fd);
            return std::nullopt;
        }
        data.append(buffer, static_cast<size_t>(n));
    }
    ::close(fd);
    return data;
}

std::string LocalFile::CheckReplaceable(const fs::path& file) {
    struct stat st {};
    if (::lstat(file.c_str(), &st) != 0) return {};  // absent (or unreachable: the write will say)
    if (S_ISREG(st.st_mode)) return {};
    return file.string() + ": refused, it exists and is " + KindOf(st.st_mode) + ", not a regular file";
}

bool LocalFile::Replace(const fs::path& file, std::string_view bytes, std::string& error) {
    error = CheckReplaceable(file);
    if (!error.empty()) return false;
    // The new file keeps the old one's permissions; a new one gets the usual ones.
    struct stat old {};
    const mode_t mode = ::lstat(file.c_str(), &old) == 0 ? (old.st_mode & 07777) : (0666 & ~CurrentUmask());
    std::string temp = file.string() + ".tmp-XXXXXX";
    int fd = ::mkstemp(temp.data());
    if (fd < 0) {
        const fs::path folder = file.parent_path();
        error = "cannot create a file in " + (folder.empty() ? std::string(".") : folder.string()) + ": " + Errno(errno);
        return false;
    }
    int failure = 0;
    if (::fchmod(fd, mode) != 0 || !LocalFile::WriteAll(fd, bytes) || ::fsync(fd) != 0) failure = errno;
    if (::close(fd) != 0 && !failure) failure = errno;
    // The target is looked at again just before the rename: what took its place meanwhile is
    // not replaced.
    if (!failure && !CheckReplaceable(file).empty()) failure = EEXIST;
    if (!failure && ::rename(temp.c_str(), file.c_str()) != 0) failure = errno;
    if (failure) {
        ::unlink(temp.c_str());
        error = "cannot write " + file.string() + ": " + Errno(failure);
        return false;
    }
    SyncFolder(file.parent_path());
    return true;
}

}  // namespace engine
