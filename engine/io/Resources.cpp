/*
 * Turns a resource path into a loaded asset. The path is normalised into a cache key and looked up
 * among the assets already loaded; failing that, it is tried on disk with the extensions of its
 * kind, read under a size cap and decoded. LoadSprite and LoadAllSprites meet in SpriteAt and so
 * share instances, while Has and ReadText go to the disk directly and leave the cache alone. The
 * root, the cache and the folder provider are process-wide and have no lock. A root is best set
 * before the first load, since cached assets are not looked up again when it changes.
 */
#include "engine/io/Resources.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <set>
#include <sstream>
#include <system_error>
#include <unordered_map>

#include "engine/device/Device.h"
#include "engine/device/Log.h"
#include "engine/io/LocalFile.h"

namespace engine {

namespace fs = std::filesystem;

// Keyed by normalised path, so "a//b" and "a/b" share one entry. Failures are kept beside the
// assets and last as long as they do, until Clear.
Resources::Loaded Resources::_loaded;

namespace {

using Extensions = std::initializer_list<const char*>;
// The order in each list is the order of preference: when a.json and a.txt both exist, a.json is
// taken and a.txt is never looked at.
constexpr Extensions textExtensions = {".json", ".txt", ".bytes", ""};
constexpr Extensions pictureExtensions = {".svg", ".png", ".jpg", ".jpeg"};
constexpr Extensions soundExtensions = {".wav", ".ogg"};

// Empty until SetRoot or the first call of Root(), which stores its choice here.
std::optional<fs::path> root;

fs::path ExecutableFolder() {
    // The link leads to the running program on Linux. Where it cannot be read, the current folder
    // stands in, and "." if even that is unknown, so a caller always gets a usable path.
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (!ec) return exe.parent_path();
    fs::path here = fs::current_path(ec);
    return ec ? fs::path(".") : here;
}

std::string Tried(Extensions extensions) {
    std::string out;
    for (const char* ext : extensions) {
        if (!out.empty()) out += ", ";
        // An empty extension is spelt out, as it would otherwise leave a blank in the message.
        out += *ext ? ext : "no extension";
    }
    return out;
}

// True when the path, with every link followed, is still inside the root: a link may point
// elsewhere in the tree, never out of it.
bool InsideRoot(const fs::path& path) {
    std::error_code ec;
    // Both sides are made canonical, so a root that is itself reached through a link still
    // matches. canonical needs an existing path; a failure counts as outside.
    const fs::path real = fs::canonical(path, ec);
    if (ec) return false;
    const fs::path realRoot = fs::canonical(Resources::Root(), ec);
    if (ec) return false;
    // Compares whole path components, not characters: with the root /data/assets,
    // /data/assets/a.png is inside, but /data/assets2/a.png is not, although its text begins the
    // same way.
    auto mismatch = std::mismatch(realRoot.begin(), realRoot.end(), real.begin(), real.end());
    return mismatch.first == realRoot.end();
}

struct Located {
    fs::path file;
    std::string bytes;
};

// Finds the first of path + each extension and reads it, at most maxBytes. An absent file, one
// whose links lead out of the root, one that is not a regular file (a pipe, a device, a link
// that loops) or is larger than the cap, or one that cannot be read: one error in the log and
// nullopt. A folder of that name is not a candidate.
std::optional<Located> Locate(const std::string& path, std::string_view what, Extensions extensions, size_t maxBytes) {
    for (const char* ext : extensions) {
        // The extension is appended, never substituted, so a dot in the name survives: "v1.2" is
        // tried as "v1.2.json".
        fs::path candidate = Resources::Root() / (path + ext);
        std::error_code ec;
        const fs::file_status status = fs::status(candidate, ec);
        if (status.type() == fs::file_type::not_found || fs::is_directory(status)) continue;
        // A candidate whose status cannot be had is passed over for the next extension. A looping
        // link goes on instead, so that the check below refuses it by name.
        if (ec && ec != std::errc::too_many_symbolic_link_levels) continue;
        // Refused before anything else is asked of it: a pipe would hold up every later step.
        if (std::string why = LocalFile::CheckReadable(candidate, maxBytes); !why.empty()) {
            // The first candidate that exists settles the matter: if a.svg is refused, a.png is
            // not tried in its place.
            Log::Error("Resources: left out the " + std::string(what) + " \"" + path + "\": " + why);
            return std::nullopt;
        }
        if (!InsideRoot(candidate)) {
            Log::Error("Resources: refused the " + std::string(what) + " \"" + path +
                       "\": its file leads out of the resources root");
            return std::nullopt;
        }
        std::string why;
        auto bytes = LocalFile::Read(candidate, maxBytes, why);
        if (!bytes) {
            Log::Error("Resources: left out the " + std::string(what) + " \"" + path + "\": " + why);
            return std::nullopt;
        }
        return Located{candidate, std::move(*bytes)};
    }
    Log::Error("Resources: no " + std::string(what) + " at \"" + path + "\" under " + Resources::Root().string() +
               " (tried " + Tried(extensions) + ")");
    return std::nullopt;
}

}  // namespace

// The sprite of a normalised path: from the cache, or loaded and cached.
std::shared_ptr<Sprite> Resources::SpriteAt(const std::string& path) {
    if (auto it = _loaded.sprites.find(path); it != _loaded.sprites.end()) return it->second;
    // Checked before the disk is touched, so a known failure costs no second read and no second
    // log line.
    if (_loaded.failedSprites.count(path)) return nullptr;
    auto located = Locate(path, "picture", pictureExtensions, LocalFile::kMaxPictureBytes);
    auto texture = located ? Texture::FromBytes(path, located->bytes) : nullptr;
    // Reached both when no file could be read and when its bytes gave no texture; either way the
    // path is remembered as failed.
    if (!texture) {
        _loaded.failedSprites.insert(path);
        return nullptr;
    }
    auto sprite = std::make_shared<Sprite>(Sprite{std::move(texture), path});
    _loaded.sprites.emplace(path, sprite);
    return sprite;
}

// Not checked for existence, and it replaces a root found earlier. Assets already cached stay
// until Clear.
void Resources::SetRoot(fs::path path) { root = std::move(path); }

std::vector<fs::path> Resources::RootCandidates() {
    const fs::path exe = ExecutableFolder();
    // Read when the candidates are built. Root() does that once, so a program name set after its
    // first call no longer affects the root.
    const std::string& name = Device::program().name;
    std::vector<fs::path> candidates{exe / "assets", exe / ".." / "assets", exe / ".." / "share" / name / "assets",
                                     exe / ".." / "share" / "games" / name / "assets"};
#ifdef SM_SOURCE_ASSETS
    candidates.emplace_back(SM_SOURCE_ASSETS);
#endif
    return candidates;
}

bool Resources::Has(std::string_view path, Kind kind) {
    std::error_code ec;
    const fs::path base = Root() / std::string(path);
    auto isPicture = [](const fs::path& p) {
        std::string ext = p.extension().string();
        // The parameter is unsigned char because tolower is undefined for negative values, which a
        // plain char from a non-ASCII name can have.
        std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
        return std::find_if(pictureExtensions.begin(), pictureExtensions.end(), [&](const char* e) { return ext == e; }) !=
               pictureExtensions.end();
    };
    if (kind == Kind::PictureFolder) {
        // Stops at the first picture found. A folder that is missing or cannot be opened sets ec
        // and gives false.
        for (fs::directory_iterator it(base, ec), end; !ec && it != end; it.increment(ec))
            if (it->is_regular_file(ec) && isPicture(it->path())) return true;
        return false;
    }
    const Extensions& extensions = kind == Kind::Text ? textExtensions : kind == Kind::Picture ? pictureExtensions : soundExtensions;
    for (const char* ext : extensions)
        if (fs::is_regular_file(base.string() + ext, ec)) return true;
    return false;
}

namespace {
// Either function may be unset; RequestFolder and FolderState each test their own and fall back to
// OnDisk.
Resources::FolderProvider folderProvider;

Resources::Availability OnDisk(const std::string& folder) {
    std::error_code ec;
    return fs::is_directory(Resources::Root() / folder, ec) ? Resources::Availability::Present : Resources::Availability::Missing;
}
}  // namespace

void Resources::SetFolderProvider(FolderProvider provider) { folderProvider = std::move(provider); }

Resources::Availability Resources::RequestFolder(std::string_view folder) {
    auto key = NormalisedPath(folder, "RequestFolder");
    if (!key) return Availability::Missing;
    // The provider is given the normalised folder, so it sees one spelling: "a//b/" arrives as
    // "a/b".
    return folderProvider.request ? folderProvider.request(*key) : OnDisk(*key);
}

Resources::Availability Resources::FolderState(std::string_view folder) {
    auto key = NormalisedPath(folder, "FolderState");
    if (!key) return Availability::Missing;
    return folderProvider.state ? folderProvider.state(*key) : OnDisk(*key);
}

std::optional<std::string> Resources::ReadText(std::string_view path, size_t maxBytes, std::string& error) {
    const fs::path base = Root() / std::string(path);
    for (const char* ext : textExtensions) {
        const fs::path candidate = base.string() + ext;
        std::error_code ec;
        const fs::file_status status = fs::status(candidate, ec);
        if (status.type() == fs::file_type::not_found || fs::is_directory(status)) continue;
        // The first existing candidate decides, as in Locate: if it cannot be read, the later
        // extensions are not tried.
        return LocalFile::Read(candidate, maxBytes, error);
    }
    error = "there is no " + base.string() + " (tried " + Tried(textExtensions) + ")";
    return std::nullopt;
}

fs::path Resources::Root() {
    if (!root) {
        const std::vector<fs::path> candidates = RootCandidates();
        // Kept when no candidate exists, so that later errors can name a concrete folder.
        root = candidates[0];
        for (const fs::path& candidate : candidates) {
            std::error_code ec;
            if (fs::is_directory(candidate, ec)) {
                // Removes the ".." steps of the candidates: /opt/game/bin/../assets becomes
                // /opt/game/assets. The text alone is changed; links are not followed here.
                root = candidate.lexically_normal();
                break;
            }
        }
    }
    return *root;
}

std::optional<std::string> Resources::NormalisedPath(std::string_view path, std::string_view operation) {
    auto refuse = [&](std::string_view why) {
        Log::Error("Resources." + std::string(operation) + ": refused the path \"" + std::string(path) + "\": " +
                   std::string(why));
        return std::nullopt;
    };
    if (!path.empty() && (path.front() == '/' || path.front() == '\\')) return refuse("it is absolute");
    // File calls take C strings, which end at the first NUL, so the file opened would differ from
    // the path checked.
    if (path.find('\0') != std::string_view::npos) return refuse("it holds a NUL character");
    std::vector<std::string_view> segments;
    size_t start = 0;
    // "a/b" yields "a" and "b", then start is 4, past the size of 3, and the loop ends. An empty
    // path makes one pass with an empty segment and returns an empty key, which stands for the
    // root itself.
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string_view::npos) end = path.size();
        std::string_view segment = path.substr(start, end - start);
        start = end + 1;
        // Doubled and trailing separators come from joined folder names ("Tipe1/" + "/Type3").
        if (segment.empty() || segment == ".") continue;
        if (segment == "..") {
            // Judged at each step, not at the end: "a/../b" gives "b", but "../assets/b" is
            // refused even if it would lead back in. This looks at the text only; links are
            // followed later, by InsideRoot.
            if (segments.empty()) return refuse("it leads out of the resources root");
            segments.pop_back();
            continue;
        }
        segments.push_back(segment);
    }
    std::string out;
    for (std::string_view segment : segments) {
        if (!out.empty()) out += '/';
        out += segment;
    }
    return out;
}

std::shared_ptr<TextAsset> Resources::LoadText(std::string_view path, size_t maxBytes) {
    auto key = NormalisedPath(path, "LoadText");
    if (!key) return nullptr;
    if (auto it = _loaded.texts.find(*key); it != _loaded.texts.end()) return it->second;
    auto located = Locate(*key, "text resource", textExtensions, maxBytes);
    // Unlike pictures and sounds, a failed text is not remembered: the next call looks on disk and
    // logs again, and may succeed if the file has appeared or the cap is larger.
    if (!located) return nullptr;
    auto text = std::make_shared<TextAsset>(TextAsset{*key, std::move(located->bytes)});
    _loaded.texts.emplace(*key, text);
    return text;
}

std::shared_ptr<Sprite> Resources::LoadSprite(std::string_view path) {
    auto key = NormalisedPath(path, "LoadSprite");
    if (!key) return nullptr;
    return SpriteAt(*key);
}

std::vector<std::shared_ptr<Sprite>> Resources::LoadAllSprites(std::string_view folder) {
    auto key = NormalisedPath(folder, "LoadAllSprites");
    if (!key) return {};
    const fs::path dir = Root() / *key;
    std::error_code ec;
    // A folder that is missing or refused is said once: a level asks for its pack's again at every deal.
    auto refuse = [&](const std::string& why) -> std::vector<std::shared_ptr<Sprite>> {
        // The set only silences the log. The folder is looked at again on every call, so one that
        // appears later is loaded.
        if (_loaded.failedFolders.insert(*key).second) Log::Error("Resources: " + why);
        return {};
    };
    if (!fs::is_directory(dir, ec)) return refuse("no picture folder at \"" + *key + "\" under " + Root().string());
    if (!InsideRoot(dir)) return refuse("refused the picture folder \"" + *key + "\": it leads out of the resources root");
    // Names without extension, sorted: a.svg and a.png are the one picture "a", as LoadSprite sees it.
    std::set<std::string> names;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        const fs::path& file = it->path();
        const std::string name = file.stem().string();
        if (name.empty() || name.front() == '.') continue;  // hidden files, editors' leftovers
        const std::string ext = file.extension().string();
        bool picture = std::any_of(pictureExtensions.begin(), pictureExtensions.end(),
                                   [&](const char* e) { return ext == e; });
        // Anything but a folder is a candidate: a pipe, a device or a link that loops is then
        // refused by name, once, rather than passed over in silence.
        std::error_code fileError;
        if (picture && !fs::is_directory(file, fileError)) names.insert(name);
    }
    // The per-file test uses its own error code, so ec here speaks of the listing itself. Names
    // gathered before the listing broke off are still loaded below.
    if (ec && _loaded.failedFolders.insert(*key).second)
        Log::Error("Resources: cannot list the picture folder \"" + *key + "\": " + ec.message());
    std::vector<std::shared_ptr<Sprite>> result;
    // The set orders names by character, not by number: "card10" comes before "card2".
    for (const std::string& name : names) {
        // For the root folder the name stands alone, since "/a" would be a different cache key
        // from the "a" LoadSprite uses. A picture that fails is left out, so the result can be
        // shorter than the folder and holds no nulls.
        if (auto sprite = SpriteAt(key->empty() ? name : *key + "/" + name)) result.push_back(std::move(sprite));
    }
    return result;
}

std::shared_ptr<AudioClip> Resources::LoadAudioClip(std::string_view path) {
    auto key = NormalisedPath(path, "LoadAudioClip");
    if (!key) return nullptr;
    if (auto it = _loaded.clips.find(*key); it != _loaded.clips.end()) return it->second;
    if (_loaded.failedClips.count(*key)) return nullptr;
    auto located = Locate(*key, "sound", soundExtensions, LocalFile::kMaxSoundBytes);
    auto clip = located ? AudioClip::FromBytes(*key, located->bytes) : nullptr;
    // As in SpriteAt, a missing file and an undecodable one are both remembered, and later calls
    // return early until Clear.
    if (!clip) {
        _loaded.failedClips.insert(*key);
        return nullptr;
    }
    _loaded.clips.emplace(*key, clip);
    return clip;
}

// Failures are forgotten too, so missing files are tried and reported afresh. The root and the
// folder provider stay as they are.
void Resources::Clear() { _loaded = Loaded{}; }

}  // namespace engine
