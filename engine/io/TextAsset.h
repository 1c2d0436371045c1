#pragma once
// TextAsset is a text resource (a language file, the pack list): its path and its whole text,
// as read once by the resource loader and shared with every caller.
#include <string>

namespace engine {

struct TextAsset {
    std::string name;  // the resource path, without extension
    std::string text;
};

}  // namespace engine
