/*
 * Turns the live object tree into one JSON document and writes it to a file. Build takes the roots
 * of the active scene and of the kept scene, and Describe adds each object below them to a single
 * flat array, so the nesting shows only in the paths. Write checks the target first, builds the
 * whole text in memory and only then replaces the file.
 */
#include "engine/backend/UiDump.h"

#include <cmath>

#include "engine/core/Camera.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/device/Log.h"
#include "engine/io/LocalFile.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace engine {

namespace {

// Three decimals are plenty for canvas units and pixels, and keep the file readable.
double Round(float v) { return std::round(static_cast<double>(v) * 1000.0) / 1000.0; }

// Appends the object, then its children by recursion. Root A with children B and C, where B holds
// D, comes out as A, B, D, C.
void Describe(const GameObject& o, nlohmann::json& out) {
    nlohmann::json j;
    j["path"] = o.Path();
    j["name"] = o.name();
    j["tag"] = o.tag();
    j["active"] = o.activeSelf();
    j["activeInHierarchy"] = o.activeInHierarchy();
    const Rect w = o.transform()->worldRect();
    j["world"] = {Round(w.x), Round(w.y), Round(w.width), Round(w.height)};
    const Camera& cam = Camera::main();
    // The top edge in the world is yMax, so this corner gives the screen's left and top. The size
    // needs only the camera's scale: a width of 100 at scale 1.5 is 150 pixels.
    const Vector3 topLeft = cam.WorldToScreenPoint({w.xMin(), w.yMax(), 0});
    const float s = cam.scale();
    j["screen"] = {Round(topLeft.x), Round(topLeft.y), Round(w.width * s), Round(w.height * s)};
    nlohmann::json components = nlohmann::json::array();
    for (auto& c : o.components()) {
        if (dynamic_cast<const Transform*>(c.get())) continue;
        components.push_back(c->TypeName());
    }
    if (auto* text = o.GetComponent<Text>()) {
        j["text"] = text->text;
        j["fontSize"] = text->fontSize;
    }
    if (auto* image = o.GetComponent<Image>()) {
        if (image->sprite) j["sprite"] = image->sprite->name;
        if (image->overrideSprite) j["overrideSprite"] = image->overrideSprite->name;
    }
    j["components"] = std::move(components);
    out.push_back(std::move(j));
    for (auto& child : o.children()) Describe(*child, out);
}

}  // namespace

nlohmann::json UiDump::Build() {
    nlohmann::json doc;
    SceneInfo scene = SceneManager::GetActiveScene();
    doc["scene"] = {{"name", scene.name}, {"index", scene.buildIndex}};
    nlohmann::json objects = nlohmann::json::array();
    World& world = World::Get();
    // Either scene may be null and is then skipped; with both null, "objects" is still written, as
    // an empty array.
    for (Scene* s : {world.activeScene(), world.keptScene()}) {
        if (!s) continue;
        for (auto& root : s->roots()) Describe(*root, objects);
    }
    doc["objects"] = std::move(objects);
    return doc;
}

bool UiDump::Write(const std::filesystem::path& file) {
    // The file is replaced by a rename: never over a device, a folder, a pipe or a link.
    if (std::string why = LocalFile::CheckReplaceable(file); !why.empty()) {
        Log::Error("dump-ui: " + why);
        return false;
    }
    std::string text;
    // An exception here ends the dump before Replace is reached, so a file from an earlier run
    // stays as it was.
    try {
        // Invalid UTF-8 in a text is replaced rather than failing the whole dump.
        text = Build().dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
    } catch (const std::exception& e) {
        Log::Error(std::string("dump-ui: cannot describe the objects: ") + e.what());
        return false;
    }
    std::string error;
    if (!LocalFile::Replace(file, text, error)) {
        Log::Error("dump-ui: " + error);
        return false;
    }
    return true;
}

}  // namespace engine
