/*
 * Checks which spoken clip starts, when it starts and how it lowers the music. Words are triggered
 * by drags and taps in a level or by direct calls to the sound controller, and the results are
 * read from the audio history and from the voice player's speaking() and waiting(). A word enters
 * the history when it starts, not when it is asked for, so tests run Quiet before they rely on the
 * next word starting at once. One test needs no running world and compares the language files with
 * the clips on disk.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/GlobalController.h"
#include "app/JsonHelper.h"
#include "app/Localisation.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/device/Device.h"
#include "engine/io/JsonUtility.h"
#include "engine/io/Resources.h"
#include "game/GameController.h"
#include "game/ItemController.h"
#include "menu/MenuButtonController.h"
#include "scenes/GameScene.h"
#include "sound/MusicSoundController.h"
#include "sound/VoicePlayer.h"
#include "tests/support/GameWorld.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// The words said so far, in order (clip paths under Audio/Voices).
std::vector<std::string> Said() {
    std::vector<std::string> out;
    // Searching backwards from position 0 can match only at the start, so this is a prefix test
    // that leaves music and effects out.
    for (const auto& played : AudioSystem::history())
        if (played.clip.rfind("Audio/Voices/", 0) == 0) out.push_back(played.clip);
    return out;
}

// Dereferences the player without a check, so it may be called only once a voice player exists.
AudioSource& VoiceSource() { return *VoicePlayer::Find()->GetComponent<AudioSource>(); }

// Steps until no word is spoken or waits; false if that did not come within 10 s.
bool Quiet(test::GameWorld& w) {
    // Both must be empty, because a waiting word starts when the current one ends. No player at
    // all counts as quiet. The limit is in steps: 600 at 60 a second give the 10 s.
    return w.world.StepUntil([] { return !VoicePlayer::Find() || (VoicePlayer::Find()->speaking().empty() && VoicePlayer::Find()->waiting().empty()); },
                             600);
}

AudioSource& Music() { return *MusicSoundController::current->currentMusicSoundController; }

}  // namespace

TEST(VoiceTest, ARightDropSaysThePicturesNameInTheGamesLanguageAndATapSaysItAgain) {
    const struct {
        const char* code;
        const char* folder;
    } languages[] = {{"en", "English"}, {"fr", "French"}, {"ru", "Russian"}};
    for (const auto& language : languages) {
        SCOPED_TRACE(language.code);
        // A new world for each language clears the audio history, so Said() holds only this
        // language's words.
        test::GameWorld w;
        // Set before EnterLevel, which launches the application, so that the launch already runs
        // in this language.
        Device::SetLanguageOverride(std::string(language.code));
        w.EnterLevel("Animals");
        GlobalController::current->isItemPressHelpAnimationAlreadyShow = true;
        ItemController& item = w.item(0);
        const std::string name = std::string("Audio/Voices/") + language.folder + "/ItemAnimals_" + item.pictureName();

        // A miss says nothing.
        w.DragItemTo(1, w.stencilOf(0));
        EXPECT_FALSE(w.item(1).InFunMode());
        EXPECT_TRUE(Said().empty());

        w.DragItemTo(0, w.stencilOf(0));
        ASSERT_TRUE(item.InFunMode());
        EXPECT_EQ(Said(), std::vector<std::string>{name});
        // The tap needs both waits: a word still being spoken would not be repeated, and the tap
        // position is read from the item, which must have come to rest.
        ASSERT_TRUE(Quiet(w));
        ASSERT_TRUE(w.world.StepUntil([&] { return !item.inMotion; }));
        w.TapAt(item.transform()->position());
        EXPECT_EQ(Said(), (std::vector<std::string>{name, name}));
    }
}

TEST(VoiceTest, TheLastPlacementPraisesAfterTheNameAndNothingIsSaidWithTheSoundOff) {
    test::GameWorld w;
    w.EnterLevel("Fruits");
    GlobalController::current->isItemPressHelpAnimationAlreadyShow = true;
    const int items = static_cast<int>(w.game().itemsObjects.size());
    std::vector<std::string> names;
    for (int j = 0; j < items; ++j) {
        names.push_back("Audio/Voices/English/ItemFruits_" + w.item(j).pictureName());
        w.DragItemTo(j, w.stencilOf(j));
        // The last drop is not waited for, so its name is still being spoken and the praise still
        // waiting when they are checked below. With five items, the waits follow drops 0 to 3 and
        // not drop 4.
        if (j + 1 < items) {
            ASSERT_TRUE(Quiet(w));
        }
    }
    ASSERT_TRUE(w.game().IsGameEnded());
    EXPECT_EQ(VoicePlayer::Find()->speaking(), names.back());
    EXPECT_EQ(VoicePlayer::Find()->waiting().rfind("Audio/Voices/English/Praise", 0), 0u) << "the praise waits for the name";
    ASSERT_TRUE(Quiet(w));
    std::vector<std::string> said = Said();
    // One entry for each picture plus one praise: five pictures would give six.
    ASSERT_EQ(said.size(), names.size() + 1);
    EXPECT_EQ(std::vector<std::string>(said.begin(), said.end() - 1), names);
    EXPECT_EQ(said.back().rfind("Audio/Voices/English/Praise", 0), 0u) << said.back();

    // The sound switched off: a placed picture's tap says nothing, and a word being said stops.
    MusicSoundController::current->PlayVoice("Praise1");
    ASSERT_FALSE(VoicePlayer::Find()->speaking().empty());
    MusicSoundController::current->SoundOff();
    EXPECT_TRUE(VoicePlayer::Find()->speaking().empty());
    EXPECT_EQ(VoiceSource().activeOneShots(), 0);
    // Counted after the switch-off, because the interrupted Praise1 is already in the history and
    // must not pass for a new word.
    const size_t before = Said().size();
    ASSERT_TRUE(w.world.StepUntil([&] { return !w.item(0).inMotion; }));
    w.TapAt(w.item(0).transform()->position());
    MusicSoundController::current->PlayPraise();
    // The extra second would bring out a word that was only delayed instead of dropped.
    w.world.StepSeconds(1);
    EXPECT_EQ(Said().size(), before);
}

TEST(VoiceTest, ASecondWordWaitsForTheFirstOnlyTheLatestWaitsAndTheOneSpeakingIsNotRepeated) {
    test::GameWorld w;
    w.EnterMenu();
    MusicSoundController& sound = *MusicSoundController::current;
    // The cow starts at once and the dog waits. The pig then takes the dog's place, and the second
    // cow is ignored because the cow is being spoken; it does not push out the waiting pig.
    sound.PlayVoice("ItemAnimals_cow");
    sound.PlayVoice("ItemAnimals_dog");
    sound.PlayVoice("ItemAnimals_pig");
    sound.PlayVoice("ItemAnimals_cow");
    EXPECT_EQ(Said(), std::vector<std::string>{"Audio/Voices/English/ItemAnimals_cow"});
    EXPECT_EQ(VoicePlayer::Find()->waiting(), "Audio/Voices/English/ItemAnimals_pig");
    int most = 0;
    ASSERT_TRUE(w.world.StepUntil([&] {
        // Sampled inside the condition, so the source is looked at throughout the run and not just
        // at its end.
        most = std::max(most, VoiceSource().activeOneShots());
        return VoicePlayer::Find()->speaking().empty() && VoicePlayer::Find()->waiting().empty();
    }));
    EXPECT_EQ(most, 1) << "never two words at once";
    EXPECT_EQ(Said(), (std::vector<std::string>{"Audio/Voices/English/ItemAnimals_cow", "Audio/Voices/English/ItemAnimals_pig"}));
}

TEST(VoiceTest, TheMusicIsDuckedWhileAWordIsSaidAndComesBackAfter) {
    test::GameWorld w;
    w.EnterMenu();
    ASSERT_TRUE(Music().isPlaying());
    EXPECT_EQ(Music().clipVolumeScale(), 1.0f);
    // A tap on a pack's card says the pack's name.
    MenuButtonController* card = nullptr;
    // Keeps the first button found. Which one it is does not matter, since the expected clip below
    // is built from its own pack name.
    for (Component* c : World::Get().components())
        if (auto* button = dynamic_cast<MenuButtonController*>(c); button && !card) card = button;
    ASSERT_NE(card, nullptr);
    MusicSoundController::current->PlayVoice("Praise2");
    w.world.Step();
    EXPECT_LT(Music().clipVolumeScale(), 1.0f) << "the music goes down over a few frames, not at a jump";
    EXPECT_GT(Music().clipVolumeScale(), VoicePlayer::kDuck);
    w.world.StepSeconds(VoicePlayer::kDuckSeconds);
    // Compared exactly: the fade has to stop on the constant itself, not just near it. The same
    // holds for the return to 1.0 below.
    EXPECT_EQ(Music().clipVolumeScale(), VoicePlayer::kDuck);
    EXPECT_TRUE(Music().isPlaying());
    ASSERT_TRUE(Quiet(w));
    // The restore begins only when the word is over, hence Quiet first; the added 0.05 s leaves
    // room for the last step of the fade.
    w.world.StepSeconds(VoicePlayer::kRestoreSeconds + 0.05);
    EXPECT_EQ(Music().clipVolumeScale(), 1.0f);

    card->PlayWhithCheck();
    EXPECT_EQ(Said().back(), "Audio/Voices/English/OpenMenuButton" + card->packName() + "Text");
}

TEST(VoiceTest, WordsWithoutAClipAreNamedInOneLineAtStartAndStaySilent) {
    test::TestWorld world;
    // A small asset tree covers each case: the cow has a clip, the hen and Praise1 have none, and
    // NextButtonText is not a spoken key, so its lack of a clip must not be reported.
    const fs::path root = world.dataDir() / "assets";
    fs::create_directories(root / "Localisation");
    fs::create_directories(root / "Audio/Voices/English");
    std::ofstream(root / "Localisation/English.json")
        << R"({"list": [{"Variable": "NextButtonText", "Value": "Next", "Font": 58},
                        {"Variable": "ItemFarm_cow", "Value": "the cow"},
                        {"Variable": "ItemFarm_hen", "Value": "the hen"},
                        {"Variable": "Praise1", "Value": "Well done!"}]})";
    // Any valid recording will do here, because a clip is found by its file name.
    fs::copy_file(test::SourceAssets() / "Audio/Voices/English/ItemAnimals_cow.ogg", root / "Audio/Voices/English/ItemFarm_cow.ogg");
    Resources::SetRoot(root);

    World::Get().BeginBuild();
    GameObject* app = GameObject::Create("GlobalController");
    // The application controller is made by hand instead of by the start scene, so that it uses
    // the small language file written above.
    app->AddComponent<GlobalController>()->englishLocalisationTextAssetPath = "Localisation/English";
    World::Get().EndBuild();
    scenes::SoundController(true);
    world.Step();
    scenes::SoundController(true);  // a second scene's controller says nothing more
    world.Step();

    ASSERT_EQ(world.Count(LogType::Warning, "voices:"), 1);
    for (const auto& line : world.logs())
        if (line.text.rfind("voices:", 0) == 0) {
            EXPECT_NE(line.text.find("\"Audio/Voices/English\""), std::string::npos) << line.text;
            // Both missing words stand in a single line, in the order of the language file.
            EXPECT_NE(line.text.find("ItemFarm_hen, Praise1"), std::string::npos) << line.text;
            EXPECT_EQ(line.text.find("cow"), std::string::npos) << line.text;
            EXPECT_EQ(line.text.find("NextButtonText"), std::string::npos) << line.text;
        }
    // Cleared so that the checks below see only what the next calls cause: a word without a clip
    // must neither play nor log again.
    AudioSystem::history().clear();
    world.ClearLogs();
    MusicSoundController::current->PlayVoice("ItemFarm_hen");
    MusicSoundController::current->PlayPraise();
    EXPECT_TRUE(Said().empty());
    EXPECT_TRUE(world.logs().empty()) << world.logs()[0].text;
    // The word that has a clip still plays, which shows that the silence above came from the
    // missing clips and not from a player that does nothing.
    MusicSoundController::current->PlayVoice("ItemFarm_cow");
    EXPECT_EQ(Said(), std::vector<std::string>{"Audio/Voices/English/ItemFarm_cow"});
}

TEST(VoiceTest, AWordWaitsForItsLanguageToArriveWhereItComesOnDemand) {
    test::GameWorld w;
    w.EnterMenu();
    int requests = 0;
    bool arrived = false;
    // Both callbacks report Loading until the test sets arrived, which stands for a download that
    // finishes later.
    Resources::SetFolderProvider({[&](const std::string& folder) {
                                      ++requests;
                                      EXPECT_EQ(folder, "Audio/Voices/English");
                                      return arrived ? Resources::Availability::Present : Resources::Availability::Loading;
                                  },
                                  [&](const std::string&) {
                                      return arrived ? Resources::Availability::Present : Resources::Availability::Loading;
                                  }});
    MusicSoundController::current->PlayVoice("ItemAnimals_cow");
    w.world.StepSeconds(0.5);
    EXPECT_GT(requests, 0);
    EXPECT_TRUE(Said().empty());
    arrived = true;
    // One step is enough, so the waiting word has to look for its folder again on every frame.
    w.world.Step();
    EXPECT_EQ(Said(), std::vector<std::string>{"Audio/Voices/English/ItemAnimals_cow"});

    // One that does not arrive in time is dropped, not said late.
    ASSERT_TRUE(Quiet(w));
    arrived = false;
    MusicSoundController::current->PlayVoice("ItemAnimals_dog");
    // Goes 0.1 s past the longest wait before the folder arrives. The second stepped afterwards
    // would reveal a late word, yet the count stays at 1, the cow.
    w.world.StepSeconds(VoicePlayer::kLoadWaitSeconds + 0.1);
    arrived = true;
    w.world.StepSeconds(1);
    EXPECT_EQ(Said().size(), 1u);
    // The callbacks hold references to this test's local variables, so the provider is taken out
    // before those go away.
    Resources::SetFolderProvider({});
}

TEST(VoiceTest, EveryWordOfEveryLanguageFileHasItsClip) {
    const fs::path assets = test::SourceAssets();
    // Gathered over all languages, so that one failure lists every clip to be made.
    std::vector<std::string> missing;
    int languages = 0;
    for (const auto& entry : fs::directory_iterator(assets / "Localisation")) {
        if (entry.path().extension() != ".json") continue;
        ++languages;
        std::ifstream in(entry.path());
        std::stringstream text;
        text << in.rdbuf();
        auto file = JsonUtility::FromJson<JsonHelper::Wrapper<Localisation>>(text.str(), entry.path().string());
        ASSERT_TRUE(file) << entry.path();
        // The file's stem is also the voice folder's name: English.json is checked against
        // Audio/Voices/English.
        const std::string language = entry.path().stem().string();
        int spoken = 0;
        for (const Localisation& record : file->list) {
            if (!VoicePlayer::IsSpokenKey(record.Variable)) continue;
            ++spoken;
            if (!fs::is_regular_file(assets / "Audio/Voices" / language / (record.Variable + ".ogg")))
                missing.push_back(language + "/" + record.Variable);
        }
        // Guards against an empty pass: if no key counted as spoken, nothing would be looked up
        // and nothing would be missing.
        EXPECT_GT(spoken, 10) << language << ": its names and praises";
    }
    // An exact count, so adding or removing a language file means changing this number.
    EXPECT_EQ(languages, 6);
    std::string list;
    for (const auto& m : missing) list += "\n  " + m;
    EXPECT_TRUE(missing.empty()) << "words without a clip (run tools/make_voices.sh):" << list;
}

TEST(VoiceTest, PraisesVaryAndNeverComeTwiceInARow) {
    test::GameWorld w;
    w.EnterMenu();
    std::set<std::string> heard;
    std::string last;
    for (int i = 0; i < 30; ++i) {
        MusicSoundController::current->PlayPraise();
        // Waiting each time lets the next praise start at once, so the last entry in the history
        // is the one just asked for.
        ASSERT_TRUE(Quiet(w));
        const std::string said = Said().back();
        ASSERT_EQ(said.rfind("Audio/Voices/English/Praise", 0), 0u) << said;
        EXPECT_NE(said, last);
        last = said;
        heard.insert(said);
    }
    // Six leaves room for an uneven random draw while still failing if only a few praises are ever
    // used.
    EXPECT_GE(heard.size(), 6u) << "thirty praises drawn from ten";
}
