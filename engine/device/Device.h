#pragma once
// Device answers what the game asks of the machine it runs on: the system language, the
// application identifier, whether the internet is reachable, opening a link with the system's
// handler, and quitting. Class-wide state for the whole process; tests and headless runs override
// the language and reachability and record opened links instead of opening them.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class SystemLanguage {
    English,
    French,
    German,
    Portuguese,
    Russian,
    Spanish,
    Ukrainian,
    Belarusian,
    Italian,
    Chinese,
    Japanese,
    Afrikaans,
    Arabic,
    Basque,
    Bulgarian,
    Catalan,
    Czech,
    Danish,
    Dutch,
    Estonian,
    Faroese,
    Finnish,
    Greek,
    Hebrew,
    Hindi,
    Hungarian,
    Icelandic,
    Indonesian,
    Korean,
    Latvian,
    Lithuanian,
    Norwegian,
    Polish,
    Romanian,
    SerboCroatian,
    Slovak,
    Slovenian,
    Swedish,
    Thai,
    Turkish,
    Vietnamese,
    Unknown,
};

// What the engine knows of the program it runs, given by the program before it starts the
// engine: its file name (messages, the installed resources folder share/<name>/assets), its
// title (window, desktop), the name of its per-user data folder, its application identifier and
// its version (--version).
struct ProgramIdentity {
    std::string name = "program";
    std::string title;
    std::string dataFolder = "Data";
    std::string applicationId;
    std::string version;
};

class Device {
public:
    static void SetProgram(ProgramIdentity identity);
    static const ProgramIdentity& program();

    // The override if set, else the first preferred locale of the desktop (SDL reads the
    // environment; SDL_PREFERRED_LOCALES overrides it), else English.
    static SystemLanguage systemLanguage();
    static void SetLanguageOverride(std::optional<std::string> code);
    // "fr", "pt_BR", "pt-BR", "uk_UA.UTF-8", "ZH": the language part decides; Unknown if not known.
    static SystemLanguage LanguageFromCode(std::string_view code);

    // The program's application identifier.
    static std::string applicationIdentifier();

    // The override if set, else whether any network interface other than loopback is up and running.
    static bool internetReachable();
    static void SetReachabilityOverride(std::optional<bool> reachable);
    static std::optional<bool> reachabilityOverride();

    // Hands an http or https link with a host to the system's handler; anything else is refused
    // with an error in the log. In recording mode the link is kept in openedUrls() instead
    // (the latest kHistoryKept of them at least; History.h).
    static void OpenURL(const std::string& url);
    static void SetRecordOpenedUrls(bool record);
    static const std::vector<std::string>& openedUrls();
    // True for "http://host..." and "https://host..." (scheme in any letter case).
    static bool IsOpenableUrl(std::string_view url);

    // Asks the main loop to end the run after the current frame; with a failure's exit code (the
    // first one asked for is kept) the process ends with it.
    static void Quit();
    static void Quit(int exitCode);
    static bool quitRequested();
    static int quitExitCode();
    static int quitCount();

    // Back to the start-of-process state: no overrides, no recording, no quit request.
    static void ResetForTests();
};

}  // namespace engine
