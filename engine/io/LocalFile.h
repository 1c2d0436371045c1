#pragma once
// LocalFile reads and writes whole files named by a path (resources, settings files named on the
// command line, the run's outputs) without trusting what the path leads to:
//  - Read takes only a regular file, and only up to a cap that fits its kind; both are checked
//    before a byte is read, on the opened file itself, so a pipe, a device or a folder is refused
//    at once instead of being waited on or read without end.
//  - Replace writes a new file beside the target, makes it reach the disk and renames it over the
//    target only when it is whole, so a failed write (a full disk) leaves the older file as it
//    was. A target that exists and is not a regular file (a link, a device, a pipe, a folder) is
//    refused: the file is written where the path says, never through a link to somewhere else.
// Stateless and thread-safe; nothing is logged, a failure comes back as error text that names the
// file.
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

class LocalFile {
public:
    // Caps by kind. The game's own files are a small part of each.
    static constexpr std::size_t kMaxPictureBytes = 16u << 20;   // a 4096-pixel PNG or JPEG
    static constexpr std::size_t kMaxSoundBytes = 32u << 20;     // minutes of Ogg, a minute of WAV
    static constexpr std::size_t kMaxLanguageBytes = 1u << 20;   // a language file
    static constexpr std::size_t kMaxTextBytes = 1u << 20;       // any other text resource
    static constexpr std::size_t kMaxPackListBytes = 256u << 10; // the pack list
    static constexpr std::size_t kMaxSettingsBytes = 64u << 10;  // a settings file (--ad-network)
    static constexpr std::size_t kMaxCertificateBytes = 16u << 20;  // a CA file (the system's is 0.2 MB)

    // The whole file, or nullopt with the reason in `error`.
    static std::optional<std::string> Read(const std::filesystem::path& file, std::size_t maxBytes, std::string& error);
    // Why the file cannot be read as one of at most maxBytes, without reading it; empty when it can.
    static std::string CheckReadable(const std::filesystem::path& file, std::size_t maxBytes);

    // Creates or replaces the file as a whole (see above). False, with the reason, on failure.
    static bool Replace(const std::filesystem::path& file, std::string_view bytes, std::string& error);
    // Why Replace would refuse the target without trying to write: it exists and is not a regular
    // file. Empty when it is absent or a regular file.
    static std::string CheckReplaceable(const std::filesystem::path& file);

    // Writes all the bytes to an open file, again after a write cut short or interrupted; false
    // (errno set) when a write fails.
    static bool WriteAll(int fd, std::string_view bytes);

    // The first of <file><suffix>1, <file><suffix>2, ... that does not exist: where a damaged file
    // is moved aside without destroying an earlier one.
    static std::filesystem::path FreeName(const std::filesystem::path& file, std::string_view suffix);

    // "16 MiB", "256 KiB", "100 bytes".
    static std::string SizeText(std::size_t bytes);
};

}  // namespace engine
