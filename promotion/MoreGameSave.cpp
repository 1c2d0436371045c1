#include "promotion/MoreGameSave.h"

#include <cctype>
#include <exception>

#include "engine/device/Log.h"
#include "engine/io/DataFolder.h"
#include "engine/io/ImageDecoder.h"
#include "engine/io/Preferences.h"
#include "engine/net/WebClient.h"
#include "engine/time/Background.h"

namespace MoreGames {

namespace {

void NotSaved(const std::string& key) {
    engine::Log::Error("Err: not save banner " + key);
    try {
        engine::Preferences::DeleteKey(key);
    } catch (const std::exception&) {
    }
}

void StoreLink(const std::string& key, const std::string& url) {
    try {
        engine::Preferences::SetString(key, url);
    } catch (const std::exception& e) {
        engine::Log::Error(std::string("MoreGameSave: ") + e.what());
        NotSaved(key);
    }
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
    if (!engine::DataFolder::Write(key, bytes)) {
        NotSaved(key);
        return;
    }
    StoreLink(key, url);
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
    auto job = engine::Background<std::string>::Run(
        [file = engine::DataFolder::Path() / key, bytes = std::move(bytes)] {
            std::string error;
            engine::DataFolder::WriteFile(file, bytes, error);
            return error;
        });
    co_await job;
    if (const std::string& error = job.result(); !error.empty()) {
        engine::Log::Error("DataFolder.Write: " + error);
        NotSaved(key);
        co_return;
    }
    StoreLink(key, url);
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
    if (!engine::DataFolder::Exists(key)) {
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
    if (!engine::DataFolder::Exists(key)) return nullptr;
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
    if (engine::DataFolder::Exists(key)) engine::DataFolder::Delete(key);
}

bool MoreGameSave::IsExist(const std::string& key) {
    return engine::Preferences::HasKey(key) && engine::DataFolder::Exists(key);
}

}  // namespace MoreGames
