// Fuzz target: the preference store reading a store file of any content: whatever the file holds,
// opening it and reading values does not crash, and a value set afterwards is kept or the store
// says why not.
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
int errors = 0;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::Log::SetStderrEnabled(false);
    engine::Log::Subscribe([](const std::string&, const std::string&, engine::LogType type) {
        if (type == engine::LogType::Error) ++errors;
    });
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
    errors = 0;
    engine::Preferences::Open(folder);
    for (const char* key : {"soundMode", "firstRunData", "mg_topBanner", ""}) {
        (void)engine::Preferences::HasKey(key);
        (void)engine::Preferences::GetInt(key, 7);
        (void)engine::Preferences::GetString(key, "none");
    }
    engine::Preferences::SetInt("soundMode", 1);
    // The set is kept, or the store said why not: a failure is never silent.
    if (engine::Preferences::GetInt("soundMode", 0) != 1 && errors == 0) __builtin_trap();
    engine::Preferences::Close();
    return 0;
}
