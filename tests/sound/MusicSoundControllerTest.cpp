/*
 * Drives a sound controller in a fresh test world and checks what it leaves in the preferences,
 * the audio history and its music source. Every test creates the world, takes the controller from
 * MakeController and then calls it directly, stepping time where a callback has to wait. The
 * stored "soundMode" value, 1 for on and 0 for off, is taken up as a controller starts, so a test
 * that needs sound off from the start stores it beforehand.
 */
#include <gtest/gtest.h>

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/io/Preferences.h"
#include "engine/io/Resources.h"
#include "engine/time/Time.h"
#include "scenes/GameScene.h"
#include "sound/MusicSoundController.h"
#include "tests/support/TestWorld.h"

using namespace engine;

namespace {
MusicSoundController* MakeController(test::TestWorld& world) {
    GameObject* o = scenes::SoundController(true);
    // The step lets the new controller start up before a test reads its mode or calls it.
    world.Step();
    return o->GetComponent<MusicSoundController>();
}
}  // namespace

TEST(MusicSoundControllerTest, AFirstStartSwitchesSoundOnAndStoresIt) {
    test::TestWorld world;
    ASSERT_FALSE(Preferences::HasKey("soundMode"));
    MusicSoundController* sound = MakeController(world);
    EXPECT_EQ(sound->GetSoundMode(), 1);
    EXPECT_EQ(Preferences::GetInt("soundMode", -1), 1);
    EXPECT_EQ(MusicSoundController::current.Get(), sound);
}

TEST(MusicSoundControllerTest, TheLoadCallbackWaitsForTheClipWithSoundOnAndRunsAtOnceWithSoundOff) {
    test::TestWorld world;
    MusicSoundController* sound = MakeController(world);
    const float bell = Resources::LoadAudioClip("Audio/Sounds/bell03")->length;
    ASSERT_GT(bell, 0.5f);
    int calls = 0;
    sound->PlayLoadSound([&] { ++calls; });
    EXPECT_EQ(calls, 0);
    // The two steps bracket the clip's end: the first stops 0.05 s short of it, the second goes
    // 0.05 s past it.
    world.StepSeconds(bell - 0.05);
    EXPECT_EQ(calls, 0);
    world.StepSeconds(0.1);
    EXPECT_EQ(calls, 1);

    sound->SoundOff();
    EXPECT_EQ(Preferences::GetInt("soundMode", -1), 0);
    size_t played = AudioSystem::history().size();
    sound->PlayLoadSound([&] { ++calls; });
    EXPECT_EQ(calls, 2) << "sound off: before PlayLoadSound returns";
    EXPECT_EQ(AudioSystem::history().size(), played);

    // Game time stops the wait while the game is paused.
    sound->SoundOn();
    sound->PlayLoadSound([&] { ++calls; });
    Time::SetTimeScale(0);
    world.StepSeconds(3);
    EXPECT_EQ(calls, 2);
    Time::SetTimeScale(1);
    // None of the 3 s stepped at time scale 0 counted, so the full clip length still has to pass.
    world.StepSeconds(bell + 0.05);
    EXPECT_EQ(calls, 3);
}

TEST(MusicSoundControllerTest, AMissingClipStillRunsTheCallback) {
    test::TestWorld world;
    MusicSoundController* sound = MakeController(world);
    int calls = 0;
    sound->PlaySound("noSuchClip", [&] { ++calls; });
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(world.Count(LogType::Error), 1);
}

TEST(MusicSoundControllerTest, MusicStartsOnlyWhenSoundIsOnAndNotAlreadyPlaying) {
    test::TestWorld world;
    Preferences::SetInt("soundMode", 0);
    MusicSoundController* sound = MakeController(world);
    AudioSource* source = sound->currentMusicSoundController.Get();
    sound->PlayGameBackgroundMusic("DarkRed");
    // The clip is set even with sound off, which lets SoundOn start the music without being told
    // the track again.
    ASSERT_TRUE(source->clip);
    EXPECT_FALSE(source->isPlaying());
    sound->SoundOn();
    EXPECT_TRUE(source->isPlaying());
    size_t plays = AudioSystem::history().size();
    sound->PlayGameBackgroundMusic("DarkRed");
    EXPECT_EQ(AudioSystem::history().size(), plays) << "already playing: not started again";

    // Effects layer over the music and over each other.
    sound->PlayPickSound();
    sound->PlayWoodSound();
    EXPECT_EQ(source->activeOneShots(), 2);
    EXPECT_TRUE(source->isPlaying());

    sound->Volume(0.3f);
    sound->Pause();
    // Pausing and resuming set levels of their own, 0.5 and 1.0; the 0.3 given to Volume is not
    // brought back.
    EXPECT_FLOAT_EQ(source->volume(), 0.5f);
    sound->UnPause();
    EXPECT_FLOAT_EQ(source->volume(), 1.0f);
}

TEST(MusicSoundControllerTest, TheStoredModeSurvivesARestart) {
    test::TestWorld world;
    {
        MusicSoundController* sound = MakeController(world);
        sound->SoundOff();
        GameObject::Destroy(sound->gameObject());
        world.Step();
    }
    // Reopening the store from the same directory makes the new controller depend on what was
    // saved, not on values held in memory.
    Preferences::Close();
    Preferences::Open(world.dataDir());
    MusicSoundController* again = MakeController(world);
    EXPECT_EQ(again->GetSoundMode(), 0);
}
