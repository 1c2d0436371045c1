#pragma once
// Localisation is one record of a language file: a text key, its text and the font size to use
// with it. Read by the JSON mapper, members matched by their exact names.
#include <string>

#include "engine/io/Json.h"

struct Localisation {
    std::string Variable;
    std::string Value;
    int Font = 0;
};
SM_JSON_RECORD(Localisation, Variable, Value, Font)
