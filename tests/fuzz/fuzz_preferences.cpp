// Fuzz target: the preference store reading a store file of any content: whatever the file holds,
// opening it and reading values neither crashes nor fails to give a working store afterwards.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/device/Log.h"
#include "engine/io/Preferences.h"

namespace fs = std::filesystem;

namespace {
fs::path folder;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::Log::SetStderrEnabled(false);
    engine::Preferences::busyTimeoutMilliseconds = 0;
    std::string pattern = (fs::temp_directory_path() / "sm-fuzz-prefs-XXXXXX").string();
    if (!mkdtemp(pattern.data())) std::abort();
    folder = pattern;
    std::atexit([] {
        std::error_code ec;
        fs::remove_all(folder, ec);
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder, ec)) fs::remove_all(entry.path(), ec);
    std::ofstream(folder / engine::Preferences::fileName, std::ios::binary)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    engine::Preferences::Open(folder);
    for (const char* key : {"soundMode", "firstRunData", "mg_topBanner", ""}) {
        (void)engine::Preferences::HasKey(key);
        (void)engine::Preferences::GetInt(key, 7);
        (void)engine::Preferences::GetString(key, "none");
    }
    engine::Preferences::SetInt("soundMode", 1);
    if (engine::Preferences::GetInt("soundMode", 0) != 1) __builtin_trap();  // the set was kept
    engine::Preferences::Close();
    return 0;
}
