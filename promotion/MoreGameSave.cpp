#include "promotion/MoreGameSave.h"

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <system_error>

#include "engine/device/Log.h"
#include "engine/io/DataFolder.h"
#include "engine/io/ImageDecoder.h"
#include "engine/io/Preferences.h"
#include "engine/net/WebClient.h"
#include "engine/time/WorkerJob.h"

namespace MoreGames {

namespace fs = std::filesystem;

namespace {

// A save that did not happen: the entry stays as it was, old picture with its old link.
void NotSaved(const std::string& key) { engine::Log::Error("Err: not save banner " + key); }

// Beside each link the preference store holds the digest of its picture, set in the same commit,
// and a new picture waits under the staging name until its link and digest are stored. So a kill
// at any moment leaves either the old pair or the new one: a read finds the picture in place
// that the digest names, or the staged one, which it then puts in place.
std::string DigestKey(const std::string& key) { return key + ".digest"; }
std::string StagingName(const std::string& key) { return key + ".new"; }

// FNV-1a, 64 bits, and the length: which of two answers a picture came from, not a seal.
std::string Digest(std::string_view bytes) {
    uint64_t h = 14695981039346656037ull;
    for (char c : bytes) {
        h ^= static_cast<unsigned char>(c);
        h *= 1099511628211ull;
    }
    char text[40];
    std::snprintf(text, sizeof text, "%016llx-%zu", static_cast<unsigned long long>(h), bytes.size());
    return text;
}

std::optional<std::string> FileDigest(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::string bytes((std::istreambuf_iterator<char>(in)), {});
    if (in.bad()) return std::nullopt;
    return Digest(bytes);
}

enum class Settled { Missing, Ok, Mismatch };

// Brings the entry's files in line with its digest (any thread): a staged picture that the
// digest names goes in place, any other is removed; then the picture in place is checked.
// Entries saved before pictures had digests have none and are taken as they are.
Settled Settle(const fs::path& folder, const std::string& key, const std::string& digest) {
    const fs::path file = folder / key, staging = folder / StagingName(key);
    std::error_code ec;
    if (fs::exists(staging, ec)) {
        if (!digest.empty() && FileDigest(staging) == digest)
            fs::rename(staging, file, ec);
        else
            fs::remove(staging, ec);
    }
    if (!fs::is_regular_file(file, ec)) return Settled::Missing;
    if (digest.empty()) return Settled::Ok;
    return FileDigest(file) == digest ? Settled::Ok : Settled::Mismatch;
}

void SayMismatch(const std::string& key) {
    engine::Log::Error("MoreGameSave: the picture under " + key + " is not the one its link was saved with; the entry is dropped");
}

// Stores link and digest in one commit, then puts the staged picture in place. False (the
// entry as it was, or the new pair waiting for the next read to finish it) on failure.
bool Commit(const std::string& key, const std::string& digest, const std::string& url) {
    const fs::path folder = engine::DataFolder::Path();
    std::error_code ec;
    if (!engine::Preferences::SetStrings({{key, url}, {DigestKey(key), digest}})) {
        fs::remove(folder / StagingName(key), ec);
        return false;
    }
    fs::rename(folder / StagingName(key), folder / key, ec);
    if (ec) {
        engine::Log::Error("MoreGameSave: cannot put the picture of " + key + " in place: " + ec.message());
        return false;
    }
    return true;
}

}  // namespace

std::string MoreGameSave::EncodeQueryValue(std::string_view value) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    out.reserve(value.size());
    for (char ch : value) {
        const auto c = static_cast<unsigned char>(ch);
        // Only the unreserved characters go as they are: a server may read '+' as a space, and
        // '&', '=', '#' or '%' would change the query's shape.
        if (std::isalnum(c) && c < 0x80) {
            out += ch;
        } else if (c == '-' || c == '.' || c == '_' || c == '~') {
            out += ch;
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 0xF];
        }
    }
    return out;
}

std::string MoreGameSave::SavedUrls() {
    auto link = [](const char* key) { return EncodeQueryValue(engine::Preferences::GetString(key)); };
    return "smallBanner=" + link(keyBanner) + "&Interstitial=" + link(keyInterstitial) + "&image=" + link(keyMoreGame);
}

void MoreGameSave::SaveBanner(const std::string& key, std::string_view bytes, const std::string& url) {
    if (!engine::DataFolder::IsValidName(key) || !engine::DataFolder::Write(StagingName(key), bytes)) {
        if (engine::DataFolder::IsValidName(key)) engine::DataFolder::Delete(StagingName(key));
        NotSaved(key);
        return;
    }
    if (!Commit(key, Digest(bytes), url)) NotSaved(key);
}

void MoreGameSave::RemoveStaleFiles() {
    std::error_code ec;
    for (auto it = fs::directory_iterator(engine::DataFolder::Path(), ec); !ec && it != fs::directory_iterator(); it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.starts_with("mg_") && name.find(".tmp-") != std::string::npos && it->is_regular_file(ec)) {
            std::error_code removed;
            fs::remove(it->path(), removed);
        }
    }
}

// The routines are members of an object that lives for the process: clang 14 cannot build a
// free or class-wide coroutine with address checks and fuzzing coverage both on.
struct MoreGameSave::Routines {
    engine::Routine SaveBannerAsync(std::string key, std::string bytes, std::string url);
    engine::Routine GetBannerAsync(std::string key, Callback callback);
};

engine::Routine MoreGameSave::SaveBannerAsync(std::string key, std::string bytes, std::string url) {
    static Routines routines;
    return routines.SaveBannerAsync(std::move(key), std::move(bytes), std::move(url));
}

engine::Routine MoreGameSave::GetBannerAsync(std::string key, Callback callback) {
    static Routines routines;
    return routines.GetBannerAsync(std::move(key), std::move(callback));
}

engine::Routine MoreGameSave::Routines::SaveBannerAsync(std::string key, std::string bytes, std::string url) {
    if (!engine::DataFolder::IsValidName(key)) {
        NotSaved(key);
        co_return;
    }
    struct Staged {
        std::string error, digest;
    };
    auto job = engine::WorkerJob<Staged>::Run(
        [staging = engine::DataFolder::Path() / StagingName(key), bytes = std::move(bytes)] {
            Staged staged;
            if (!engine::DataFolder::WriteFile(staging, bytes, staged.error)) {
                std::error_code ec;
                fs::remove(staging, ec);
            }
            staged.digest = Digest(bytes);
            return staged;
        });
    co_await job;
    if (const std::string& error = job.result().error; !error.empty()) {
        engine::Log::Error("DataFolder.Write: " + error);
        NotSaved(key);
        co_return;
    }
    if (!Commit(key, job.result().digest, url)) NotSaved(key);
}

engine::Routine MoreGameSave::Routines::GetBannerAsync(std::string key, Callback callback) {
    std::shared_ptr<engine::Texture> picture;
    const std::string url = engine::Preferences::GetString(key);
    if (url.size() > kMaxLinkBytes) {
        // Saved before links had a bound: it would make every request fail. The entry goes.
        engine::Log::Error("MoreGameSave: the link saved under " + key + " is " + std::to_string(url.size()) +
                           " bytes, longer than " + std::to_string(kMaxLinkBytes) + "; the entry is dropped");
        if (callback) callback(nullptr, url);
        co_return;
    }
    if (!engine::DataFolder::Exists(key) && !engine::DataFolder::Exists(StagingName(key))) {
        if (callback) callback(nullptr, url);
        co_return;
    }
    auto settle = engine::WorkerJob<Settled>::Run(
        [folder = engine::DataFolder::Path(), key, digest = engine::Preferences::GetString(DigestKey(key))] {
            return Settle(folder, key, digest);
        });
    co_await settle;
    if (settle.result() != Settled::Ok) {
        if (settle.result() == Settled::Mismatch) SayMismatch(key);
        if (callback) callback(nullptr, url);
        co_return;
    }
    engine::WebRequest request = engine::WebClient::GetTexture(engine::DataFolder::Path() / key);
    co_await request;  // a read error is logged here, with its own text
    if (request.error().empty()) {
        picture = request.texture();
        // A picture that did not decode; an 8 x 8 one is taken for the decoder's placeholder.
        if (!picture || (picture->width == 8 && picture->height == 8)) {
            picture = nullptr;
            engine::Log::Error("Image not found");
        }
    }
    if (callback) callback(picture, url);
}

std::shared_ptr<engine::Texture> MoreGameSave::GetBanner(const std::string& key, std::string& url) {
    url.clear();
    if (!engine::DataFolder::IsValidName(key)) return nullptr;
    const Settled settled = Settle(engine::DataFolder::Path(), key, engine::Preferences::GetString(DigestKey(key)));
    if (settled == Settled::Mismatch) SayMismatch(key);
    if (settled != Settled::Ok) return nullptr;
    url = engine::Preferences::GetString(key);
    auto bytes = engine::DataFolder::Read(key);
    if (!bytes) return nullptr;
    engine::DecodedPicture picture = engine::ImageDecoder::Decode(*bytes);
    if (!picture) {
        engine::Log::Error("MoreGameSave.GetBanner: " + key + ": " + picture.error);
        return nullptr;
    }
    return engine::Texture::FromDecoded(key, std::move(picture.surface));
}

void MoreGameSave::Clear(const std::string& key) {
    engine::Preferences::DeleteKey(key);
    engine::Preferences::DeleteKey(DigestKey(key));
    if (engine::DataFolder::Exists(key)) engine::DataFolder::Delete(key);
    if (engine::DataFolder::IsValidName(key) && engine::DataFolder::Exists(StagingName(key)))
        engine::DataFolder::Delete(StagingName(key));
}

bool MoreGameSave::IsExist(const std::string& key) {
    return engine::Preferences::HasKey(key) && engine::DataFolder::Exists(key);
}

}  // namespace MoreGames
