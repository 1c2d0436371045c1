#pragma once
// MoreGameSave keeps the pictures and links of the maker's promotions across launches. An entry
// per promotion kind: a file in the data folder named by the key, holding the picture bytes
// exactly as the server sent them, and the link under the same key in the preference store, with
// the digest of its picture beside it under "<key>.digest".
// Class-wide operations only, no state in memory. Main thread; the file work itself (the read
// and decoding of a cached picture, the durable write of a new one) runs on workers.
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/io/Texture.h"
#include "engine/time/Routine.h"

namespace MoreGames {

class MoreGameSave {
public:
    static constexpr const char* keyBanner = "mg_topBanner";
    static constexpr const char* keyMoreGame = "mg_moreGame";
    static constexpr const char* keyInterstitial = "mg_interstitial";

    // The longest link an entry holds: one goes into every request's query.
    static constexpr size_t kMaxLinkBytes = 4096;

    using Callback = std::function<void(std::shared_ptr<engine::Texture> texture, const std::string& url)>;

    // "smallBanner=<top banner link>&Interstitial=<full-screen link>&image=<more-games link>": the
    // query fragment that tells the server what the device holds. Every character outside the
    // unreserved set of URIs (letters, digits, - . _ ~) is percent-encoded, byte by byte.
    static std::string SavedUrls();
    static std::string EncodeQueryValue(std::string_view value);

    // Replaces the entry, picture and link together: a kill at any moment leaves the old pair or
    // the new one. A failure logs "Err: not save banner <key>" and leaves the old pair as it was.
    static void SaveBanner(const std::string& key, std::string_view bytes, const std::string& url);
    // The same, with the file written on a worker; the routine ends once the entry is saved.
    static engine::Routine SaveBannerAsync(std::string key, std::string bytes, std::string url);
    // Reads the entry: the callback gets the picture (or null) and the stored link, exactly once,
    // by the time the routine ends. A staged picture whose save was cut short after its link was
    // stored is put in place first; a picture that is not the one its link was saved with reads
    // as none.
    static engine::Routine GetBannerAsync(std::string key, Callback callback);
    // The blocking read: the picture or null, the link through `url`.
    static std::shared_ptr<engine::Texture> GetBanner(const std::string& key, std::string& url);
    static void Clear(const std::string& key);
    // Removes the temporary files that writes killed half-way left in the data folder.
    static void RemoveStaleFiles();
    static bool IsExist(const std::string& key);

private:
    struct Routines;
};

}  // namespace MoreGames
