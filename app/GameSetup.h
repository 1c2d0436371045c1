#pragma once
// GameSetup is the game's side of start-up: what the program's options ask of the game, the
// class-wide initialisations that run before the first scene loads, and the scene registry.
#include <string>

struct GameOptions {
    bool autoplay = false;
    std::string pack;   // the pack the scripted player chooses; empty: the first one
    int levels = 0;     // exit when this level's next button shows; 0: never
    bool logWindow = false;
    bool fps = false;
};

class GameSetup {
public:
    // Registers the scenes and runs the class-wide initialisations. Call once, before scene 0 loads.
    static void Register(const GameOptions& options);
    static const GameOptions& options() { return _options; }
    static void SetOptions(const GameOptions& options) { _options = options; }

private:
    static inline GameOptions _options;
};
