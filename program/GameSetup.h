#pragma once
// GameSetup is the program's side of start-up: the game's own options (registered with the
// command line before it is read), the class-wide initialisations that run before the first scene
// loads, and the scene registry with what the start scene adds for this run.
#include <string>

#include "engine/backend/CommandLine.h"

struct GameOptions {
    bool autoplay = false;
    std::string pack;   // the pack the scripted player chooses; empty: the first one
    int levels = 0;     // exit when this level's next button shows; 0: never
    std::string openPanel;  // a menu panel opened when the menu shows (screenshots); empty: none
    bool logWindow = false;
    bool fps = false;
    std::string adNetwork;  // the test ad networks' settings file; empty: nothing fills
    std::string promoHost;  // the promotion server, HOST[:PORT]; empty: the build setting
    std::string caFile;     // the CA bundle of the web client; empty: the system's
    bool promoInterstitial = false;  // the full-screen promotion at the next interstitial slot
};

class GameSetup {
public:
    // The program's name, title and data folder, and its options on the command line.
    static void Describe();
    // The game's options out of the parsed command line.
    static GameOptions Read(const engine::Options& options);
    // Registers the scenes and runs the class-wide initialisations. Call once, before scene 0 loads.
    // Throws std::runtime_error when the resources root lacks what the game cannot run without,
    // or when the ad networks' settings file cannot be used.
    static void Register(const GameOptions& options);
};
