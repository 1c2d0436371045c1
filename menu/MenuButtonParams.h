#pragma once
// MenuButtonParams is one pack of the pack list file: its number (the order of the buttons) and
// its name (the button's picture, its caption key and the pack's picture folders).
#include <string>

#include "engine/io/Json.h"

struct MenuButtonParams {
    int PackNumber = 0;
    std::string PackName;
};
SM_JSON_RECORD(MenuButtonParams, PackNumber, PackName)
