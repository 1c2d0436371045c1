/*
 * Plays short tones through AudioSource and checks what sounds, for how long and how loud. Tone
 * builds WAV bytes in memory, the source plays the resulting clip, and the tests read isPlaying,
 * activeOneShots and the play history, or SDL_mixer's own channels once a device is open. With no
 * device a sound's end follows the world's clock, which the tests move with StepSeconds.
 * AudioSystem, the time scale and the environment outlive a single test, so the fixture closes
 * audio and empties the history first, and tests that change the other two put them back.
 */
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_mixer.h>

#include <fcntl.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/time/Time.h"
#include "tests/support/TestWorld.h"

using namespace engine;

namespace {

// A mono 16-bit WAV tone of the given length.
std::shared_ptr<AudioClip> Tone(const std::string& name, float seconds, int frequency = 8000) {
    // Rounded, not cut, because a float product can fall just short of a whole number. 1.5 s at
    // 8000 Hz gives 12000 samples, so 24000 data bytes.
    const uint32_t samples = static_cast<uint32_t>(std::lround(seconds * static_cast<float>(frequency)));
    const uint32_t data = samples * 2;
    std::string b;
    // WAV numbers are little-endian; shifting out the low byte first gives that order on any host.
    auto u32 = [&](uint32_t v) { for (int i = 0; i < 4; ++i) b.push_back(static_cast<char>(v >> (8 * i))); };
    auto u16 = [&](uint16_t v) { for (int i = 0; i < 2; ++i) b.push_back(static_cast<char>(v >> (8 * i))); };
    b += "RIFF";
    // The RIFF size counts what follows it: 4 bytes for WAVE, 24 for the format chunk and 8 for
    // the data chunk's header make 36, plus the samples.
    u32(36 + data);
    b += "WAVEfmt ";
    u32(16);
    u16(1);  // PCM
    u16(1);  // mono
    u32(static_cast<uint32_t>(frequency));
    // Bytes per second: two per sample, with one channel. It must agree with the block size and
    // the bits per sample written next.
    u32(static_cast<uint32_t>(frequency) * 2);
    u16(2);
    u16(16);
    b += "data";
    u32(data);
    // A peak of 8000 stays well inside the 16-bit range. The inner cast keeps the sign of the
    // lower half-waves before their bits are written as unsigned.
    for (uint32_t i = 0; i < samples; ++i)
        u16(static_cast<uint16_t>(static_cast<int16_t>(8000 * std::sin(static_cast<float>(i) * 0.3f))));
    return AudioClip::FromBytes(name, b);
}

class AudioSourceTest : public ::testing::Test {
protected:
    // Each test starts with the mixer closed and no recorded plays, so a test that wants a device
    // opens it itself and the history counts start at zero.
    void SetUp() override {
        AudioSystem::Close();
        AudioSystem::history().clear();
    }
    // Runs before the fixture's members are destroyed, so audio is closed while the world still
    // exists.
    void TearDown() override { AudioSystem::Close(); }
    // The world steps once before the caller has set any field, so this cannot serve to test
    // playOnAwake; that test builds its own object.
    AudioSource* Source() {
        GameObject* o = GameObject::Create("Sound");
        auto* s = o->AddComponent<AudioSource>();
        world.Step();
        return s;
    }
    test::TestWorld world;
};

}  // namespace

TEST_F(AudioSourceTest, WithoutADeviceIsPlayingFollowsPlayStopAndTheClipsLength) {
    ASSERT_FALSE(AudioSystem::available());
    auto music = Tone("Music", 1.5f);
    ASSERT_NE(music, nullptr);
    EXPECT_FLOAT_EQ(music->length, 1.5f);
    // With the mixer closed there is no chunk, yet the length is known from the bytes alone, and
    // it is what ends the sound below.
    EXPECT_EQ(music->Chunk(), nullptr);

    AudioSource* source = Source();
    source->clip = music;
    EXPECT_FALSE(source->isPlaying());
    source->Play();
    EXPECT_TRUE(source->isPlaying());
    world.StepSeconds(1.4);
    EXPECT_TRUE(source->isPlaying());
    // 1.4 s is short of the 1.5 s clip, and 1.55 s in total is past it.
    world.StepSeconds(0.15);
    EXPECT_FALSE(source->isPlaying()) << "its length has passed";

    // Real time counts: a paused game does not hold the music.
    Time::SetTimeScale(0);
    source->Play();
    world.StepSeconds(1.6);
    EXPECT_FALSE(source->isPlaying());
    Time::SetTimeScale(1);

    // Stopped at 0.5 s of 1.5 s, so only Stop can have ended it.
    source->Play();
    world.StepSeconds(0.5);
    source->Stop();
    EXPECT_FALSE(source->isPlaying());

    source->loop = true;
    source->Play();
    // More than twice the clip's length, so it must have started over.
    world.StepSeconds(4);
    EXPECT_TRUE(source->isPlaying()) << "a looping clip plays until stopped";
    source->Stop();
    EXPECT_FALSE(source->isPlaying());

    // No clip: nothing happens.
    source->clip = nullptr;
    source->Play();
    source->PlayOneShot(nullptr);
    EXPECT_FALSE(source->isPlaying());
    EXPECT_EQ(source->activeOneShots(), 0);
    // The four are the first Play, the one at time scale 0, the one that was stopped early and the
    // looping one. The calls with a null clip leave no entry.
    EXPECT_EQ(AudioSystem::history().size(), 4u) << "every Play with a clip";
    EXPECT_EQ(AudioSystem::history().back().clip, "Music");
    EXPECT_FALSE(AudioSystem::history().back().oneShot);
}

TEST_F(AudioSourceTest, OneShotsLayerOverTheClipAndOverEachOther) {
    AudioSource* source = Source();
    source->clip = Tone("Music", 3);
    source->Play();
    auto pick = Tone("Pick", 0.5f);
    auto wood = Tone("Wood", 1);
    source->PlayOneShot(pick);
    world.StepSeconds(0.2);
    source->PlayOneShot(wood, 0.5f);
    source->PlayOneShot(pick);
    // The first pick ends at 0.5 s, the second, begun at 0.2 s, at 0.7 s, and the wood at 1.2 s.
    // So three are active now, two at 0.55 s and none at 1.45 s, while the 3 s music goes on.
    EXPECT_EQ(source->activeOneShots(), 3);
    EXPECT_TRUE(source->isPlaying());
    world.StepSeconds(0.35);
    EXPECT_EQ(source->activeOneShots(), 2) << "the first pick has ended";
    world.StepSeconds(0.9);
    EXPECT_EQ(source->activeOneShots(), 0);
    EXPECT_TRUE(source->isPlaying());
    source->PlayOneShot(pick);
    source->Stop();  // stops the clip, not the one-shots
    EXPECT_EQ(source->activeOneShots(), 1);

    // Music, Pick, Wood, Pick, Pick: Stop records nothing. The size is asserted because the lines
    // below index into the history.
    ASSERT_EQ(AudioSystem::history().size(), 5u);
    const auto& h = AudioSystem::history();
    EXPECT_EQ(h[0].clip, "Music");
    EXPECT_FALSE(h[0].oneShot);
    EXPECT_EQ(h[2].clip, "Wood");
    EXPECT_TRUE(h[2].oneShot);

    // Switched off, the source falls silent.
    source->PlayOneShot(wood);
    // The clip is started again so that both kinds are sounding: unlike Stop, switching the source
    // off must end the one-shots too.
    source->Play();
    source->SetEnabled(false);
    EXPECT_FALSE(source->isPlaying());
    EXPECT_EQ(source->activeOneShots(), 0);
}

TEST_F(AudioSourceTest, TheHistoryKeepsTheLastPlaysOnly) {
    // A session of many levels plays tens of thousands of sounds: the history does not keep them all.
    AudioSource* source = Source();
    auto pop = Tone("Pop", 0.01f), win = Tone("Win", 0.01f);
    // Ten plays more than the history holds, and the win makes eleven, so the oldest entries must
    // give way while the newest stays at the back.
    for (size_t i = 0; i < AudioSystem::kHistoryKept + 10; ++i) {
        source->PlayOneShot(pop);
        if (i % 100 == 0) world.Step();  // the short sounds end and their voices go
    }
    source->PlayOneShot(win);
    EXPECT_EQ(AudioSystem::history().size(), AudioSystem::kHistoryKept);
    EXPECT_EQ(AudioSystem::history().back().clip, "Win");
    // Up to a hundred pops gather between two steps, and the bound leaves room for them. If ended
    // voices were never dropped, all kHistoryKept + 11 would still be counted.
    EXPECT_LT(source->activeOneShots(), 200);
}

TEST_F(AudioSourceTest, PlayOnAwakeStartsTheClip) {
    // Made the way a scene builder makes it: Awake waits until the fields are set.
    World::Get().BeginBuild();
    GameObject* o = GameObject::Create("Sound");
    auto* s = o->AddComponent<AudioSource>();
    s->clip = Tone("Intro", 1);
    s->playOnAwake = true;
    // The flag is set but nothing sounds yet, which shows that Awake is really held back until
    // EndBuild. No step is needed after that.
    EXPECT_FALSE(s->isPlaying());
    World::Get().EndBuild();
    EXPECT_TRUE(s->isPlaying());
}

TEST_F(AudioSourceTest, WithADeviceTheMixerPlaysOnItsChannels) {
    if (!AudioSystem::Open()) GTEST_SKIP() << "no audio driver (the tests run with SDL_AUDIODRIVER=dummy)";
    ASSERT_TRUE(AudioSystem::available());
    AudioSource* source = Source();
    source->clip = Tone("Music", 5);
    ASSERT_NE(source->clip->Chunk(), nullptr);
    // Of the mixer's maximum of 128, the music gets 0.5, so 64; the pick 0.5 * 0.5, so 32; and the
    // wood 0.5 * 1, so 64. That is one channel at a quarter and two at half.
    source->SetVolume(0.5f);
    source->Play();
    EXPECT_TRUE(source->isPlaying());
    source->PlayOneShot(Tone("Pick", 5), 0.5f);
    source->PlayOneShot(Tone("Wood", 5));
    EXPECT_EQ(source->activeOneShots(), 2);

    // Each sound on its own channel at the source's volume times its own scale.
    int playing = 0, quarter = 0, half = 0;
    // An argument of -1 only asks, both for the number of channels and for a volume; any other
    // value would change the mixer under test.
    for (int ch = 0; ch < Mix_AllocateChannels(-1); ++ch) {
        if (!Mix_Playing(ch)) continue;
        ++playing;
        if (Mix_Volume(ch, -1) == MIX_MAX_VOLUME / 4) ++quarter;
        if (Mix_Volume(ch, -1) == MIX_MAX_VOLUME / 2) ++half;
    }
    EXPECT_EQ(playing, 3);
    EXPECT_EQ(quarter, 1);
    EXPECT_EQ(half, 2);

    source->Stop();
    EXPECT_FALSE(source->isPlaying());
    EXPECT_EQ(source->activeOneShots(), 2);
    int still = 0;
    for (int ch = 0; ch < Mix_AllocateChannels(-1); ++ch) still += Mix_Playing(ch) ? 1 : 0;
    EXPECT_EQ(still, 2) << "Stop halts only the clip's channel";

    // A clip made while the mixer was closed gets its chunk when played.
    AudioSystem::Close();
    auto early = Tone("Early", 2);
    ASSERT_TRUE(AudioSystem::Open());
    source->clip = early;
    source->Play();
    EXPECT_TRUE(source->isPlaying());
    EXPECT_NE(early->Chunk(), nullptr);
}

TEST_F(AudioSourceTest, WithNoSoundDeviceOpeningSaysSoOnceAndTheGameRunsSilently) {
    // SDL chooses its driver when the audio subsystem starts. One left running would keep its
    // driver and the name set below would have no effect.
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    const char* before = std::getenv("SDL_AUDIODRIVER");
    // Copied at once, since setenv may invalidate the pointer that getenv returned.
    const std::string saved = before ? before : "";
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    world.ClearLogs();
    EXPECT_FALSE(AudioSystem::Open());
    // Restored before the first ASSERT, which could leave the test early and pass the false driver
    // on to later tests.
    if (before)
        setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
    else
        unsetenv("SDL_AUDIODRIVER");
    ASSERT_EQ(world.logs().size(), 1u);
    EXPECT_EQ(world.logs()[0].type, LogType::Log);
    // Searching backwards from position 0 can match only at the very start, so this is a prefix
    // test.
    EXPECT_EQ(world.logs()[0].text.rfind("audio: no sound device (", 0), 0u) << world.logs()[0].text;
    EXPECT_NE(world.logs()[0].text.find(") - running silently"), std::string::npos);
    EXPECT_FALSE(AudioSystem::available());

    AudioSource* source = Source();
    source->clip = Tone("Music", 1);
    source->Play();
    EXPECT_TRUE(source->isPlaying());
    world.StepSeconds(1.05);
    EXPECT_FALSE(source->isPlaying());
}

// ALSA given a configuration with no default device (as on a machine without a card): opening
// fails and ALSA would explain why in lines of its own on standard error. None may remain.
TEST_F(AudioSourceTest, AlsaWithoutADeviceWritesNoLinesOfItsOwnOnStandardError) {
    bool hasAlsa = false;
    for (int i = 0; i < SDL_GetNumAudioDrivers(); ++i) hasAlsa = hasAlsa || std::string(SDL_GetAudioDriver(i)) == "alsa";
    if (!hasAlsa) GTEST_SKIP() << "this SDL has no ALSA driver";
    // The process id keeps test programs running side by side out of each other's folder.
    const std::string dir = ::testing::TempDir() + "sm-alsa-" + std::to_string(::getpid());
    std::filesystem::create_directories(dir);
    const std::string config = dir + "/asound.conf", captured = dir + "/stderr.txt";
    std::ofstream(config) << "# no devices\n";

    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    // An unset variable and an empty one differ, so the saved value is optional and restore can
    // unset it again.
    auto keep = [](const char* name) {
        const char* v = std::getenv(name);
        return v ? std::optional<std::string>(v) : std::nullopt;
    };
    const auto driver = keep("SDL_AUDIODRIVER"), alsaConfig = keep("ALSA_CONFIG_PATH");
    setenv("SDL_AUDIODRIVER", "alsa", 1);
    setenv("ALSA_CONFIG_PATH", config.c_str(), 1);
    std::fflush(stderr);
    // Redirected at the descriptor, because a library writing to standard error goes past any C++
    // stream. Flushing before and after each switch keeps the test's own earlier output out of the
    // file and the opening's output in it.
    const int saved = ::dup(2);
    const int file = ::open(captured.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ::dup2(file, 2);
    const bool opened = AudioSystem::Open();
    std::fflush(stderr);
    ::dup2(saved, 2);
    ::close(file);
    ::close(saved);
    AudioSystem::Close();
    // Shut down again so that the next test's opening picks its driver from the restored
    // environment.
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    auto restore = [](const char* name, const std::optional<std::string>& v) {
        if (v) setenv(name, v->c_str(), 1);
        else unsetenv(name);
    };
    restore("SDL_AUDIODRIVER", driver);
    restore("ALSA_CONFIG_PATH", alsaConfig);

    std::ifstream in(captured);
    std::stringstream text;
    text << in.rdbuf();
    // The text is already in memory, so the folder goes before the checks and remains behind on no
    // failure.
    std::filesystem::remove_all(dir);
    EXPECT_FALSE(opened);
    EXPECT_EQ(text.str().find("ALSA lib"), std::string::npos) << text.str();
}

namespace {
// Counts across the whole mixer, not for one source.
int PlayingChannels() {
    int playing = 0;
    for (int ch = 0; ch < Mix_AllocateChannels(-1); ++ch) playing += Mix_Playing(ch) ? 1 : 0;
    return playing;
}
}  // namespace

TEST_F(AudioSourceTest, TheDeviceRestsWhileNothingSoundsAndOpensAgainForTheNextSound) {
    if (!AudioSystem::Open()) GTEST_SKIP() << "no audio driver (the tests run with SDL_AUDIODRIVER=dummy)";
    AudioSource* source = Source();
    world.StepSeconds(AudioSystem::kIdleSeconds - 0.1);
    EXPECT_TRUE(AudioSystem::available()) << "not before the idle time";
    world.StepSeconds(0.2);
    EXPECT_FALSE(AudioSystem::available()) << "nothing sounds: the device rests";

    // The next sound opens it at once, with the format it had, and sounds on a channel.
    const int resumes = AudioSystem::resumes();
    int frequency = 0;
    source->PlayOneShot(Tone("Pick", 0.05f));
    EXPECT_TRUE(AudioSystem::available());
    EXPECT_EQ(AudioSystem::resumes(), resumes + 1);
    EXPECT_EQ(PlayingChannels(), 1);
    // The mixer fills this in only while it is open, so a frequency still at 0 would mean it is
    // closed.
    Mix_QuerySpec(&frequency, nullptr, nullptr);
    EXPECT_GT(frequency, 0);

    // Looping music keeps it open however long it plays; stopped, the device rests again.
    source->clip = Tone("Music", 0.5f);
    source->loop = true;
    source->Play();
    world.StepSeconds(AudioSystem::kIdleSeconds * 2);
    EXPECT_TRUE(AudioSystem::available());
    EXPECT_TRUE(source->isPlaying());
    // The mixer plays in real time, which stepping the world does not replace: the 50 ms pick
    // needs a true wait.
    SDL_Delay(100);  // the one-shot has ended on the device's clock
    source->Stop();
    world.StepSeconds(AudioSystem::kIdleSeconds + 0.1);
    EXPECT_FALSE(AudioSystem::available());
    EXPECT_EQ(AudioSystem::resumes(), resumes + 1);
}

TEST_F(AudioSourceTest, TheClipIsDuckedWithoutItsOneShots) {
    if (!AudioSystem::Open()) GTEST_SKIP() << "no audio driver (the tests run with SDL_AUDIODRIVER=dummy)";
    AudioSource* source = Source();
    source->clip = Tone("Music", 5);
    source->SetVolume(0.5f);
    source->Play();
    source->PlayOneShot(Tone("Word", 5));
    // Set while both sound, so it must reach a channel already playing: the music drops from 0.5
    // to 0.25, and the word stays at 0.5.
    source->SetClipVolumeScale(0.5f);
    int quarter = 0, half = 0;
    for (int ch = 0; ch < Mix_AllocateChannels(-1); ++ch) {
        if (!Mix_Playing(ch)) continue;
        quarter += Mix_Volume(ch, -1) == MIX_MAX_VOLUME / 4 ? 1 : 0;
        half += Mix_Volume(ch, -1) == MIX_MAX_VOLUME / 2 ? 1 : 0;
    }
    EXPECT_EQ(quarter, 1) << "the music at half its volume";
    EXPECT_EQ(half, 1) << "the one-shot as it was";
    source->Play();  // played again, the clip keeps the factor
    int ducked = 0;
    for (int ch = 0; ch < Mix_AllocateChannels(-1); ++ch)
        ducked += Mix_Playing(ch) && Mix_Volume(ch, -1) == MIX_MAX_VOLUME / 4 ? 1 : 0;
    // None would mean that the factor was lost, two that the earlier run of the clip was still
    // sounding.
    EXPECT_EQ(ducked, 1);
}
