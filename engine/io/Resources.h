#pragma once
// Resources is the loader of the game's shipped data by path: text files, pictures, all pictures
// of a folder, sounds and JSON configuration assets under the resources root. Paths are written
// without extension, relative to the root, with '/' separators. Every asset is loaded once and
// the same instance is handed to every caller until Clear(); a path that is absent, absolute or
// leads out of the root gives one error in the log and an empty result. Main thread only.
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/io/AudioClip.h"
#include "engine/io/JsonUtility.h"
#include "engine/io/LocalFile.h"
#include "engine/io/Sprite.h"
#include "engine/io/TextAsset.h"

namespace engine {

class Resources {
public:
    static void SetRoot(std::filesystem::path root);
    // The root set, else the first of RootCandidates() that exists (the first of them when none does).
    static std::filesystem::path Root();
    // Where a root is looked for: <exe dir>/assets, <exe dir>/../assets,
    // <exe dir>/../share/<program name>/assets, <exe dir>/../share/games/<program name>/assets
    // (where Debian puts a game's data), then the source tree's assets the program was built from.
    static std::vector<std::filesystem::path> RootCandidates();
    // True when the root holds a resource of that kind at path (tried with the kind's extensions;
    // a folder: one holding at least one picture). Says nothing in the log: for start-up checks.
    enum class Kind { Text, Picture, Sound, PictureFolder };
    static bool Has(std::string_view path, Kind kind);
    // The bytes of the text resource LoadText would read, not kept; nullopt with the reason in
    // `error` (absent, not a regular file, over maxBytes, unreadable). Says nothing in the log.
    static std::optional<std::string> ReadText(std::string_view path, std::size_t maxBytes, std::string& error);

    // Whether the resources under a folder can be loaded now. Some data may arrive only when
    // first asked for (the browser build fetches each language's speech then): RequestFolder
    // asks for them and answers Loading until they are in place; FolderState only looks (Loading
    // too for such a folder not asked for yet). Missing: it is not there and will not come.
    // Without a provider both look at the root: Present when the folder is there, else Missing.
    enum class Availability { Present, Loading, Missing };
    static Availability RequestFolder(std::string_view folder);
    static Availability FolderState(std::string_view folder);
    // Where data arrive on demand, the platform answers both questions (on the main thread). It
    // asks for a frame (Engine::RequestFrame) when a fetch has ended, so a sleeping loop looks again.
    struct FolderProvider {
        std::function<Availability(const std::string& folder)> request;
        std::function<Availability(const std::string& folder)> state;
    };
    static void SetFolderProvider(FolderProvider provider);

    // Every file is read only when it is a regular file within the cap of its kind
    // (LocalFile::kMax...Bytes), checked before a byte of it is read.

    // Tries the extensions .json, .txt, .bytes, then the path as it stands; at most maxBytes
    // (the first load of a path sets its cap).
    static std::shared_ptr<TextAsset> LoadText(std::string_view path, std::size_t maxBytes = LocalFile::kMaxTextBytes);
    // Tries .svg, .png, .jpg, .jpeg. A picture that is missing, refused or does not decode is
    // reported once; later calls give none without reading it again.
    static std::shared_ptr<Sprite> LoadSprite(std::string_view path);
    // Every picture directly in the folder that loads, sorted by name; the same sprites
    // LoadSprite gives. A folder that is missing is reported once.
    static std::vector<std::shared_ptr<Sprite>> LoadAllSprites(std::string_view folder);
    // Tries .wav, .ogg. A sound that is missing or does not decode is reported once; later
    // calls give none without reading it again.
    static std::shared_ptr<AudioClip> LoadAudioClip(std::string_view path);

    // A configuration asset: the text resource at path mapped onto T (declared with
    // SM_JSON_RECORD), made once per path and type. The application fills some of its values at
    // start-up (the ad ids), so the shared instance is not const. An asset that is missing or
    // does not parse is reported once: later calls give none without a second error line.
    template <class T>
    static std::shared_ptr<T> LoadConfig(std::string_view path) {
        auto key = NormalisedPath(path, "LoadConfig");
        if (!key) return nullptr;
        std::pair<std::string, std::type_index> id{*key, std::type_index(typeid(T))};
        if (_loaded.failedConfigs.count(id)) return nullptr;
        auto& slot = _loaded.configs[id];
        if (slot) return std::static_pointer_cast<T>(slot);
        auto text = LoadText(*key);
        std::optional<T> record;
        if (text) record = JsonUtility::FromJson<T>(text->text, text->name);
        if (!record) {
            _loaded.failedConfigs.insert(id);
            return nullptr;
        }
        auto config = std::make_shared<T>(std::move(*record));
        slot = config;
        return config;
    }

    // Forgets every loaded asset (tests); instances already handed out stay valid.
    static void Clear();

    // "a//b/./c/" -> "a/b/c"; ".." steps back within the path. nullopt for an absolute path or
    // one that climbs out of the root. Logs the refusal, naming the operation.
    static std::optional<std::string> NormalisedPath(std::string_view path, std::string_view operation);

private:
    // Every asset loaded so far, and every one that failed, in one record: Clear replaces it.
    struct Loaded {
        std::unordered_map<std::string, std::shared_ptr<TextAsset>> texts;
        std::unordered_map<std::string, std::shared_ptr<Sprite>> sprites;
        std::unordered_map<std::string, std::shared_ptr<AudioClip>> clips;
        // Sounds that were missing or did not decode: said once, not read again at every play.
        std::set<std::string> failedClips;
        // The same for pictures: a level loads its pack's folder again at every deal.
        std::set<std::string> failedSprites;
        // Picture folders that are missing or cannot be listed: said once.
        std::set<std::string> failedFolders;
        std::map<std::pair<std::string, std::type_index>, std::shared_ptr<void>> configs;
        std::set<std::pair<std::string, std::type_index>> failedConfigs;
    };
    static Loaded _loaded;

    static std::shared_ptr<Sprite> SpriteAt(const std::string& path);
};

}  // namespace engine
