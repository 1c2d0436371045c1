#pragma once
// UiDump describes the object tree as JSON, for scripted runs and tests (--dump-ui): the shown
// scene's name and build index, then every object of that scene and of the kept objects,
// inactive ones included, depth-first in hierarchy order:
//   {"path": "Canvas/Tray/Item1", "name", "tag", "active", "activeInHierarchy",
//    "world": [xMin, yMin, width, height], "screen": [left, top, width, height],
//    "text", "fontSize" (with a Text), "sprite", "overrideSprite" (with an Image that has one),
//    "components": ["ItemController", ...]}
// Pictures are named by their resource path; Transform is not listed among the components.
#include <filesystem>

#include <nlohmann/json.hpp>

namespace engine {

class UiDump {
public:
    static nlohmann::json Build();
    // Writes Build() to the file at once as a whole (a temporary file renamed over it); refuses a
    // file that exists and is not a regular file (a device, a folder, a link).
    // False, with an error in the log, on failure.
    static bool Write(const std::filesystem::path& file);
};

}  // namespace engine
