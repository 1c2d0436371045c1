/*
 * Starts the application in a simulated world and checks what the global controller and a small
 * shader check leave behind. The controller tests launch the game's scenes and read the results
 * from shared records: events sent, links opened, log lines and the active scene. The language
 * tests point the resources at a folder of their own; they write their files first and launch
 * afterwards, because the texts are loaded while the controller is set up. Log counts include
 * whatever was logged earlier, so the loops that count lines clear the log before they launch.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "app/GlobalController.h"
#include "app/CheckValidShader.h"
#include "engine/core/SceneManager.h"
#include "engine/device/Culture.h"
#include "engine/device/Device.h"
#include "engine/device/EnUs.h"
#include "engine/io/DataFolder.h"
#include "engine/io/Resources.h"
#include "engine/time/Time.h"
#include "engine/ui/Image.h"
#include "menu/MainMenuController.h"
#include "scenes/GameScene.h"
#include "sdk/Analytics.h"
#include "tests/support/GameWorld.h"

using namespace engine;

TEST(GlobalControllerTest, StartUpLoadsTheMenuATenthOfASecondLaterAndTheControllerLivesOn) {
    test::GameWorld w;
    w.Launch();
    Handle<GlobalController> global = GlobalController::current;
    ASSERT_TRUE(global);
    EXPECT_EQ(Time::targetFrameRate(), 60);
    // A frame lasts 1/60 s: five frames reach about 0.083 s, short of the delay, and the sixth
    // completes 0.1 s.
    w.world.Step(5);
    EXPECT_EQ(SceneManager::GetActiveScene().name, "Start");
    w.world.Step();  // 0.1 s have passed with this frame
    EXPECT_EQ(SceneManager::GetActiveScene().name, "Menu");
    // A handle turns false once its object is destroyed, so this shows that the controller
    // outlived the scene it was created in.
    EXPECT_TRUE(global);
    EXPECT_EQ(GlobalController::current.Get(), global.Get());

    // Reloading the menu does not set the controller up again.
    size_t texts = global->activeLocalisation.size();
    global->ReloadScene();
    w.world.Step(2);
    EXPECT_EQ(global->activeLocalisation.size(), texts);
    EXPECT_EQ(sdk::Analytics::sent().front(), "EnterInGame");
    // The check on the first event would not notice a second one further on; a repeated set-up
    // would show up here as a count of 2.
    EXPECT_EQ(std::count(sdk::Analytics::sent().begin(), sdk::Analytics::sent().end(), "EnterInGame"), 1);
    auto file = DataFolder::Read("analytics.jsonl");
    ASSERT_TRUE(file.has_value());
    // The searched text ends at the opening quote of the time, so the result does not depend on
    // the clock. It does fix the order of the two members and the absence of spaces.
    EXPECT_NE(file->find("{\"event\":\"EnterInGame\",\"time\":\""), std::string::npos);
}

TEST(GlobalControllerTest, LinksAndTheirEventsComeInOrder) {
    test::GameWorld w;
    w.Launch();
    GlobalController& g = *GlobalController::current;
    g.SetRateUsGameLink("https://store.example/app");
    g.RateGame();
    EXPECT_EQ(sdk::Analytics::sent().back(), "Click_Rate_after\u0421alculator");
    EXPECT_EQ(Device::openedUrls().back(), "https://store.example/app");
    g.dynamicBannerURL = "https://promo.example/";
    g.OpenKickStarterGameURL();
    EXPECT_EQ(Device::openedUrls().back(), "https://promo.example/");
    EXPECT_EQ(sdk::Analytics::sent().back(), "KickBanner_Tap");
    // Nothing fills the dynamic banner link: an empty link is refused, the event still goes.
    g.dynamicBannerURL.clear();
    // The list still holds the links opened above, so a refusal shows as an unchanged length, not
    // as an empty list.
    size_t opened = Device::openedUrls().size();
    g.OpenKickStarterGameURL();
    EXPECT_EQ(Device::openedUrls().size(), opened);
    EXPECT_EQ(sdk::Analytics::sent().back(), "KickBanner_Tap");
}

TEST(GlobalControllerTest, EachLinkAndItsEventComeInTheirOwnOrder) {
    test::GameWorld w;
    w.Launch();
    GlobalController& g = *GlobalController::current;
    // An empty link is refused with an error line at the moment it is opened: what has been sent
    // by then tells the order.
    std::vector<std::string> sentWhenOpened;
    int id = Log::Subscribe([&](const std::string& text, const std::string&, LogType) {
        // Other log lines are passed over; an extra entry would shift the two positions compared
        // below.
        if (text.find("OpenURL") != std::string::npos)
            sentWhenOpened.push_back(sdk::Analytics::sent().empty() ? "" : sdk::Analytics::sent().back());
    });
    g.SetRateUsGameLink("");
    g.RateGame();
    g.OpenKickStarterGameURL();  // nothing fills the dynamic banner link
    // The callback refers to the local vector, so it is removed before that vector goes out of
    // scope.
    Log::Unsubscribe(id);
    // This has to be an ASSERT: with fewer entries the indexing below would read past the end.
    ASSERT_EQ(sentWhenOpened.size(), 2u);
    EXPECT_EQ(sentWhenOpened[0], "Click_Rate_after\u0421alculator");  // the event first, then the link
    // When the second link is refused, the last event is still the rate click from the call
    // before. Had the banner event gone first, it would be the one recorded here.
    EXPECT_NE(sentWhenOpened[1], "KickBanner_Tap");                    // the link first, then the event
    EXPECT_EQ(sdk::Analytics::sent().back(), "KickBanner_Tap");
}

TEST(GlobalControllerTest, ReloadSceneMakesTheMenuAfreshAndLeavesTheControllerAsItWas) {
    test::GameWorld w;
    w.EnterMenu();
    GlobalController& g = *GlobalController::current;
    Handle<MainMenuController> menu = MainMenuController::current;
    ASSERT_TRUE(menu);
    // Marks that a second set-up would undo: the texts loaded again, the frame-rate target reset.
    g.activeLocalisation.erase("needExit");
    Time::SetTargetFrameRate(30);
    w.world.ClearLogs();
    g.ReloadScene();
    w.world.Step(2);
    EXPECT_EQ(SceneManager::GetActiveScene().name, "Menu");
    EXPECT_FALSE(menu);  // the old menu is gone and a new one runs
    ASSERT_TRUE(MainMenuController::current);
    EXPECT_EQ(GlobalController::current.Get(), &g);
    EXPECT_FALSE(g.activeLocalisation.count("needExit"));
    EXPECT_EQ(Time::targetFrameRate(), 30);
    EXPECT_EQ(std::count(sdk::Analytics::sent().begin(), sdk::Analytics::sent().end(), "EnterInGame"), 1);
    // Half a second is five times the start-up delay, long enough for a second start-up to load
    // its scene and send its event.
    w.world.StepSeconds(0.5);
    EXPECT_EQ(SceneManager::GetActiveScene().name, "Menu");  // no start scene, no second loader
    EXPECT_EQ(std::count(sdk::Analytics::sent().begin(), sdk::Analytics::sent().end(), "EnterInGame"), 1);
}

namespace {
// A resources root of its own with language files the test writes.
class LanguageTest : public ::testing::Test {
protected:
    // The root is set before a test body runs, so the launches that follow look for their files
    // here and not among the game's own assets.
    void SetUp() override {
        root = w.world.dataDir() / "assets";
        std::filesystem::create_directories(root / "Localisation");
        Resources::SetRoot(root);
    }
    void Write(const std::string& name, const std::string& text) {
        // The stream is a temporary, closed at the end of this statement, so the file is complete
        // on disk before a launch reads it.
        std::ofstream(root / "Localisation" / (name + ".json")) << text;
    }
    // The override comes before the load because set-up picks the language file. The scene builder
    // assigns the file paths as it creates the controller, and set-up then finds them filled in. A
    // test that launches repeatedly takes a new reference from each call.
    GlobalController& Launch(const std::string& lang) {
        Device::SetLanguageOverride(lang);
        w.world.RegisterScene(7, "Lang", [](Scene&) {
            scenes::SetLanguageFiles(*GameObject::Create("GlobalController")->AddComponent<GlobalController>());
        });
        w.world.Load(7);
        return *GlobalController::current;
    }
    static std::string File(const std::string& word) {
        // The word goes in unescaped, so it must not contain a quote or a backslash.
        // File("German") gives {"list":[{"Variable":"needExit","Value":"German","Font":50}]}.
        return R"({"list":[{"Variable":"needExit","Value":")" + word + R"(","Font":50}]})";
    }
    test::GameWorld w;
    std::filesystem::path root;
};
}  // namespace

TEST_F(LanguageTest, TheSystemLanguageChoosesTheFile) {
    // Each file holds its own name as its text, so the text that comes back tells which file was
    // loaded.
    for (const char* name : {"English", "French", "German", "Portuguese", "Russian", "Spanish"}) Write(name, File(name));
    struct Case {
        const char* code;
        const char* expected;
    };
    // A region suffix does not hinder the match: de_DE gives German. Languages without a file of
    // their own get English, and so do uk and be, although a Russian file is there.
    for (Case c : {Case{"en", "English"}, Case{"fr", "French"}, Case{"de_DE", "German"}, Case{"pt_BR", "Portuguese"},
                   Case{"ru", "Russian"}, Case{"es", "Spanish"}, Case{"uk", "English"}, Case{"be", "English"}, Case{"it", "English"}}) {
        GlobalController& g = Launch(c.code);
        EXPECT_EQ(g.GetText("needExit"), c.expected) << c.code;
    }
}

TEST_F(LanguageTest, KeysAreCaseSensitiveAndAMissingKeyLeavesTheWidgetAloneWithOneErrorLine) {
    Write("English", R"({"list":[{"Variable":"needExit","Value":"Leave?","Font":50,"Extra":true},{"Variable":"NoFont","Value":"x"}]})");
    GlobalController& g = Launch("en");
    EXPECT_EQ(g.GetText("needExit"), "Leave?");
    // A failed lookup returns an empty string and also logs an error, which is the first of the
    // two counted below.
    EXPECT_EQ(g.GetText("NeedExit"), "");
    GameObject* o = GameObject::Create("Label");
    auto* text = o->AddComponent<Text>();
    text->text = "before";
    text->fontSize = 33;
    g.SetText(text, "needexit", true);
    g.SetText(text, "needexit", true);  // a screen opened again asks again
    EXPECT_EQ(text->text, "before");
    EXPECT_EQ(text->fontSize, 33);
    // Three failed lookups give two errors: one for "NeedExit" and one for "needexit", whose
    // second request adds nothing.
    EXPECT_EQ(w.world.Count(LogType::Error), 2);
    EXPECT_EQ(w.world.Count(LogType::Error, "\"needexit\""), 1);
    EXPECT_EQ(w.world.Count(LogType::Error, "\"NeedExit\""), 1);
    // The last argument decides whether the font size is applied. With false the text changes, but
    // the size stays 33 although the file says 50.
    g.SetText(text, "needExit", false);
    EXPECT_EQ(text->fontSize, 33);
    g.SetText(text, "NoFont", true);
    EXPECT_EQ(text->text, "x");
    // An entry without a font counts as size 0, and that 0 is written to the widget, replacing the
    // 33.
    EXPECT_EQ(text->fontSize, 0);
}

TEST_F(LanguageTest, ARepeatedKeyStopsTheLoadAndKeepsWhatCameBefore) {
    Write("English", R"({"list":[{"Variable":"a","Value":"1"},{"Variable":"b","Value":"2"},{"Variable":"a","Value":"3"},{"Variable":"c","Value":"4"}]})");
    GlobalController& g = Launch("en");
    // The entries a and b are in when the second a is met. The load ends there, so c is never
    // added and a keeps its first value.
    EXPECT_EQ(g.activeLocalisation.size(), 2u);
    EXPECT_EQ(g.GetText("a"), "1");
    EXPECT_EQ(w.world.Count(LogType::Error, "repeated"), 1);
}

// One bad byte spoils the whole JSON document, not the other entries: every good entry is kept,
// and the bad one is named with its line.
TEST_F(LanguageTest, ABadByteLeavesOutOnlyItsEntryAndNamesIt) {
    struct Case {
        const char* what;
        std::string bad;  // the second of three entries
        const char* named;
    };
    for (const Case& c : {Case{"a broken letter", "{\"Variable\": \"b\", \"Value\": \"caf\xc3\", \"Font\": 40},", "key \"b\""},
                          Case{"a stray quote", "{\"Variable\": \"b\", \"Value\": \"say \"hi\", \"Font\": 40},", "key \"b\""},
                          Case{"a control byte", "{\"Variable\": \"b\", \"Value\": \"\x01\", \"Font\": 40},", "key \"b\""},
                          Case{"a missing comma", "{\"Variable\": \"b\", \"Value\": \"2\", \"Font\": 40}", "line 4"}}) {
        // The cases rewrite the same English file, so resources and logs are cleared to keep one
        // case from affecting the next.
        Resources::Clear();
        w.world.ClearLogs();
        Write("English", "{\"list\": [\n{\"Variable\": \"a\", \"Value\": \"1\", \"Font\": 40},\n" + c.bad +
                             "\n{\"Variable\": \"c\", \"Value\": \"3\", \"Font\": 40}\n]}");
        GlobalController& g = Launch("en");
        EXPECT_EQ(g.GetText("a"), "1") << c.what;
        EXPECT_EQ(g.GetText("c"), "3") << c.what;
        EXPECT_EQ(w.world.Count(LogType::Error, c.named), 1) << c.what;
        EXPECT_EQ(w.world.Count(LogType::Error, "Localisation/English"), 1) << c.what;
    }
}

TEST_F(LanguageTest, ATextLongerThanAnyScreenIsCutWithOneWarning) {
    std::string russian;
    while (russian.size() < 20000) russian += "я";  // two bytes a letter
    Write("English", File(russian));
    GlobalController& g = Launch("en");
    const std::string& text = g.GetText("needExit");
    // The limit counts letters while size() counts bytes, hence the factor of two. The source has
    // 10000 letters, so the limit must stay below that for a cut to happen.
    EXPECT_EQ(text.size(), 2 * GlobalController::kMaxTextChars);
    // The result must be an unchanged beginning of the source, which also rules out an added
    // ending such as dots.
    EXPECT_EQ(text.compare(0, text.size(), russian, 0, text.size()), 0);
    EXPECT_EQ(w.world.Count(LogType::Warning, "\"needExit\""), 1);
}

TEST_F(LanguageTest, AMissingOrUnreadableFileFallsBackToEnglishThenToNoTexts) {
    struct Case {
        const char* lang;
        bool english;  // the English file is there
        const char* expected;
        int errors;
        const char* named;  // the file the first error names
    };
    // A failed language file costs one error and a failed English file another, so German without
    // English gives 2. When English is itself the chosen language it is not tried twice, which
    // leaves 1.
    for (Case c : {Case{"de", true, "English", 1, "Localisation/German"}, Case{"fr", true, "English", 1, "Localisation/French"},
                   Case{"de", false, "", 2, "Localisation/German"}, Case{"en", false, "", 1, "Localisation/English"}}) {
        // The folder is emptied so that an English file from an earlier case cannot serve as the
        // fallback in a later one.
        std::filesystem::remove_all(root / "Localisation");
        std::filesystem::create_directories(root / "Localisation");
        Resources::Clear();
        Write("French", "{ not json");
        if (c.english) Write("English", File("English"));
        w.world.ClearLogs();
        GlobalController& g = Launch(c.lang);
        const std::string what = std::string(c.lang) + (c.english ? " with English" : " without English");
        EXPECT_EQ(g.GetText("needExit"), c.expected) << what;
        EXPECT_EQ(w.world.Count(LogType::Error), c.errors) << what;
        ASSERT_FALSE(w.world.logs().empty());
        // The very first log line, of whatever type, has to name the file that failed, so nothing
        // may be logged ahead of it.
        EXPECT_NE(w.world.logs().front().text.find(c.named), std::string::npos) << w.world.logs().front().text;
        EXPECT_EQ(w.world.Count(LogType::Exception), 0);
        // Steps 1 to 4 of the set-up took effect.
        EXPECT_EQ(Culture::CurrentThreadCulture(), "en-US");
        EXPECT_EQ(Time::targetFrameRate(), 60);
    }
}

TEST(CheckValidShaderTest, ClearsOnlyAnUnsupportedShader) {
    test::TestWorld world;
    // Each image gets a material and shader of its own, so clearing one cannot affect another.
    // They are in place before the check is added. Without a material the second argument has no
    // effect.
    auto make = [](bool material, bool supported) {
        auto* image = GameObject::Create("Image")->AddComponent<Image>();
        if (material) {
            image->material = std::make_shared<Material>();
            image->material->shader = std::make_shared<Shader>(Shader{"Sparkle", supported});
        }
        image->gameObject()->AddComponent<CheckValidShader>();
        return image;
    };
    Image* unsupported = make(true, false);
    Image* supported = make(true, true);
    Image* plain = make(false, true);
    // Nothing is expected of this object afterwards; the step below simply has to get through a
    // check that finds no image.
    GameObject::Create("NoImage")->AddComponent<CheckValidShader>();
    world.Step();
    // The material itself must remain, since it is dereferenced here; the shader inside it is what
    // gets cleared.
    EXPECT_FALSE(unsupported->material->shader);
    EXPECT_TRUE(supported->material->shader);
    EXPECT_FALSE(plain->material);
}
