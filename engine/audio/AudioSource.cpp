#include "engine/audio/AudioSource.h"

#include <SDL.h>
#include <SDL_mixer.h>
#ifdef SM_HAVE_ALSA
#include <alsa/asoundlib.h>
#endif

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/core/Engine.h"
#include "engine/device/Log.h"
#include "engine/time/Routine.h"
#include "engine/time/Time.h"

namespace engine {

namespace {

constexpr int kChannels = 32;

// Which play holds each mixer channel: a voice owns its channel only while the channel's serial
// is the one it got, so a source never halts or counts a channel another source took since.
std::vector<uint64_t>& Serials() {
    static std::vector<uint64_t> serials;
    return serials;
}
uint64_t g_nextSerial = 1;

uint64_t Claim(int channel) {
    auto& s = Serials();
    if (channel >= static_cast<int>(s.size())) s.resize(static_cast<size_t>(channel) + 1, 0);
    s[static_cast<size_t>(channel)] = g_nextSerial++;
    return s[static_cast<size_t>(channel)];
}

bool Owns(int channel, uint64_t serial) {
    auto& s = Serials();
    return channel >= 0 && channel < static_cast<int>(s.size()) && s[static_cast<size_t>(channel)] == serial;
}

int MixerVolume(float volume) { return static_cast<int>(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME + 0.5f); }

#ifdef SM_HAVE_ALSA
extern "C" void IgnoreAlsaMessage(const char*, int, const char*, int, const char*, ...) {}
#endif

// With no sound card ALSA writes a screenful of its own lines to standard error; the one line
// that matters is ours ("running silently"). SDL loads the same libasound, so the handler set
// here reaches it. The sound servers come first, the bare card only after, unless the user chose
// a driver (SDL_AUDIODRIVER overrides the hint).
void PrepareDrivers() {
#ifdef SM_HAVE_ALSA
    snd_lib_error_set_handler(&IgnoreAlsaMessage);
#endif
#ifndef __EMSCRIPTEN__  // a browser has its one driver
    if (!std::getenv("SDL_AUDIODRIVER")) SDL_SetHint(SDL_HINT_AUDIODRIVER, "pipewire,pulseaudio,alsa,sndio,dsp");
#endif
}

// The device as the game opened it: reopened after a rest with exactly the format it had, so the
// chunks decoded for it stay right.
struct Device {
    bool wanted = false;  // opened by the game and not closed by it
    int frequency = 0;
    Uint16 format = 0;
    int channels = 0;
    int resumes = 0;
    int hook = 0;
    RoutineHandle idleCheck;
    std::atomic<bool> channelEnded{false};  // set on the mixer's thread
};
Device& TheDevice() {
    static Device device;
    return device;
}

void Prepare() {
    Mix_AllocateChannels(kChannels);
    // A sound that ends may change what the game shows (a button that waits for it): the mixer
    // asks for a frame, which wakes a sleeping window loop; that frame sees whether all is quiet.
    Mix_ChannelFinished([](int) {
        TheDevice().channelEnded = true;
        Engine::Get().RequestFrame();
    });
}

void Rest() {
    if (!AudioSystem::available()) return;
    Mix_ChannelFinished(nullptr);
    Mix_HaltChannel(-1);
    Mix_CloseAudio();
    Serials().clear();
}

#ifndef __EMSCRIPTEN__
Routine CloseWhenQuiet() {
    co_await WaitForSecondsRealtime(static_cast<float>(AudioSystem::kIdleSeconds));
    if (AudioSystem::available() && Mix_Playing(-1) == 0) Rest();
}
#endif

// After a sound has ended or been stopped: close the device if nothing sounds for a while. A
// looping clip never ends, so a menu with music keeps its device without being looked at again.
void CloseSoonIfQuiet() {
#ifndef __EMSCRIPTEN__  // a browser closes its audio context with the device, and one made again
                        // outside a touch stays mute until the next touch: the page keeps its device
    Device& d = TheDevice();
    if (!d.wanted || !AudioSystem::available()) return;
    if (RoutineScheduler::Instance().IsRunning(d.idleCheck)) return;
    d.idleCheck = RoutineScheduler::Instance().Start(RoutineOwner{&d, {}, [] { return std::string("the sound device's rest"); }},
                                                     CloseWhenQuiet());
#endif
}

}  // namespace

// ---- AudioSystem ----

bool AudioSystem::available() { return Mix_QuerySpec(nullptr, nullptr, nullptr) != 0; }

bool AudioSystem::Open() {
    if (available()) return true;
    PrepareDrivers();
    if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
        Log::Info(std::string("audio: no sound device (") + Mix_GetError() + ") - running silently");
        return false;
    }
    Device& d = TheDevice();
    Mix_QuerySpec(&d.frequency, &d.format, &d.channels);
    d.wanted = true;
    Prepare();
    if (!d.hook)
        d.hook = Engine::Get().AddHook(FramePhase::EndOfFrame, [] {
            if (TheDevice().channelEnded.exchange(false)) CloseSoonIfQuiet();
        });
    CloseSoonIfQuiet();
    return true;
}

bool AudioSystem::Resume() {
    if (available()) return true;
    Device& d = TheDevice();
    if (!d.wanted) return false;
    if (Mix_OpenAudioDevice(d.frequency, d.format, d.channels, 1024, nullptr, 0) != 0) {
        Log::Info(std::string("audio: the sound device did not open again (") + Mix_GetError() + ") - running silently");
        d.wanted = false;
        return false;
    }
    ++d.resumes;
    Prepare();
    return true;
}

int AudioSystem::resumes() { return TheDevice().resumes; }

void AudioSystem::Close() {
    Device& d = TheDevice();
    d.wanted = false;
    if (d.hook) Engine::Get().RemoveHook(d.hook);
    d.hook = 0;
    RoutineScheduler::Instance().Stop(d.idleCheck);
    Rest();
}

std::deque<AudioSystem::Played>& AudioSystem::history() {
    static std::deque<Played> played;
    return played;
}

void AudioSystem::Record(Played played) {
    auto& h = history();
    if (h.size() >= kHistoryKept) h.pop_front();
    h.push_back(std::move(played));
}

// ---- AudioSource ----

AudioSource::~AudioSource() {
    Halt(_main);
    for (Voice& v : _oneShots) Halt(v);
}

void AudioSource::Awake() {
    if (playOnAwake && clip) Play();
}

void AudioSource::OnDisable() {
    // A switched-off or destroyed source falls silent.
    Stop();
    StopOneShots();
}

void AudioSource::StopOneShots() {
    for (Voice& v : _oneShots) Halt(v);
    _oneShots.clear();
}

void AudioSource::SetClipVolumeScale(float scale) {
    _clipScale = std::clamp(scale, 0.0f, 1.0f);
    _main.scale = _clipScale;
    if (_playing && _main.channel >= 0 && Owns(_main.channel, _main.serial))
        Mix_Volume(_main.channel, MixerVolume(_volume * _main.scale));
}

void AudioSource::SetVolume(float volume) {
    _volume = std::clamp(volume, 0.0f, 1.0f);
    auto apply = [this](const Voice& v) {
        if (v.channel >= 0 && Owns(v.channel, v.serial)) Mix_Volume(v.channel, MixerVolume(_volume * v.scale));
    };
    if (_playing) apply(_main);
    for (const Voice& v : _oneShots) apply(v);
}

bool AudioSource::Begin(Voice& voice, bool looping) {
    voice.channel = -1;
    voice.serial = 0;
    voice.looping = looping;
    Mix_Chunk* chunk = voice.clip && AudioSystem::Resume() ? voice.clip->Chunk() : nullptr;
    if (chunk) {
        const int channel = Mix_PlayChannel(-1, chunk, looping ? -1 : 0);
        if (channel >= 0) {
            voice.channel = channel;
            voice.serial = Claim(channel);
            Mix_Volume(channel, MixerVolume(_volume * voice.scale));
            return true;
        }
    }
    // Silent (no device, no chunk or no free channel): it lasts as long as the clip would.
    voice.endsAt = Time::unscaledTime() + (voice.clip ? voice.clip->length : 0);
    return false;
}

void AudioSource::Halt(Voice& voice) {
    if (voice.channel >= 0 && Owns(voice.channel, voice.serial) && AudioSystem::available()) {
        Mix_HaltChannel(voice.channel);
        CloseSoonIfQuiet();
    }
    voice.channel = -1;
    voice.serial = 0;
    voice.endsAt = 0;
}

bool AudioSource::Sounding(const Voice& voice) {
    if (voice.channel >= 0) return Owns(voice.channel, voice.serial) && AudioSystem::available() && Mix_Playing(voice.channel);
    return voice.looping || Time::unscaledTime() < voice.endsAt;
}

void AudioSource::Play() {
    if (!clip) return;
    AudioSystem::Record({clip->name, false});
    Halt(_main);
    _main = Voice{};
    _main.clip = clip;
    _main.scale = _clipScale;
    Begin(_main, loop);
    _playing = true;
}

void AudioSource::Stop() {
    Halt(_main);
    _playing = false;
}

bool AudioSource::isPlaying() const { return _playing && Sounding(_main); }

void AudioSource::PlayOneShot(const std::shared_ptr<AudioClip>& shot, float volumeScale) {
    if (!shot) return;
    AudioSystem::Record({shot->name, true});
    Prune();
    Voice v;
    v.clip = shot;
    v.scale = volumeScale;
    Begin(v, false);
    _oneShots.push_back(std::move(v));
}

void AudioSource::Prune() const {
    _oneShots.erase(std::remove_if(_oneShots.begin(), _oneShots.end(), [](const Voice& v) { return !Sounding(v); }),
                    _oneShots.end());
}

int AudioSource::activeOneShots() const {
    Prune();
    return static_cast<int>(_oneShots.size());
}

}  // namespace engine
