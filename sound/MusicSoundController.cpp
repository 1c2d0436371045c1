/*
 * Plays music and effects through the source on this object, with _soundMode as the gate that the
 * play methods check first. Words go on to VoicePlayer together with the language folder, and
 * sounds that must outlast the scene go to a separate lasting source. Start must run before sounds
 * are asked for, since it finds the source and reads the stored switch, which is 0 until then.
 */
#include "sound/MusicSoundController.h"

#include <string>

#include "app/GlobalController.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/io/Preferences.h"
#include "engine/io/Resources.h"
#include "sound/VoicePlayer.h"

namespace {
// The folder of the game's language, empty when no language file could be read.
std::string VoiceFolder(const std::string& voicePath) {
    const GlobalController* global = GlobalController::current.Get();
    if (!global || global->languageName().empty() || voicePath.empty()) return {};
    // The parts are joined without a separator, so voicePath must end with its own slash:
    // "Voices/" and "English" give "Voices/English".
    return voicePath + global->languageName();
}
// Kept outside the controller, so the last praise is remembered when a new scene brings a new
// controller.
int g_lastPraise = 0;
}  // namespace

void MusicSoundController::Start() {
    current = this;
    currentMusicSoundController = GetComponent<engine::AudioSource>();
    // Without a stored setting sound starts on, and that choice is written at once.
    if (!engine::Preferences::HasKey(_soundModeVariableName)) {
        _soundMode = 1;
        engine::Preferences::SetInt(_soundModeVariableName, 1);
    } else {
        _soundMode = engine::Preferences::GetInt(_soundModeVariableName);
    }
    // The words missing in the game's language are named once, as soon as its speech is here
    // (where it arrives on demand, when it has arrived).
    const std::string folder = VoiceFolder(voicePath);
    if (!folder.empty() && engine::Resources::FolderState(folder) != engine::Resources::Availability::Loading)
        VoicePlayer::Get().ReportMissingOnce(folder);
}

void MusicSoundController::PlayGameBackgroundMusic(const std::string& currentGameBackgroundMusic) {
    auto clip = engine::Resources::LoadAudioClip(backgroundMusicPath + currentGameBackgroundMusic);
    engine::AudioSource* source = currentMusicSoundController.Get();
    if (!source) return;
    // The clip is set even with sound off, so that SoundOn has the right music to start.
    source->clip = clip;
    if (!source->isPlaying() && _soundMode == 1) source->Play();
}

void MusicSoundController::PlaySound(const std::string& currentSound, Action callback) {
    if (_soundMode != 1) {
        // With sound off the callback runs at once, inside this call, so game steps that hang on
        // it still happen.
        if (callback) callback();
        return;
    }
    auto clip = engine::Resources::LoadAudioClip(soundPath + currentSound);
    if (!clip) {
        // The level loads in such a callback: a missing clip must not leave the child waiting.
        if (callback) callback();
        return;
    }
    // Started before the source is looked up, so the callback arrives after the clip's length even
    // if there is no source to play on.
    if (callback) StartRoutine(Wait(clip->length, std::move(callback)));
    if (engine::AudioSource* source = currentMusicSoundController.Get()) source->PlayOneShot(clip);
}

namespace {
// One source for the whole run, made on first use and kept across scene loads.
engine::AudioSource* LastingSource() {
    static engine::Handle<engine::AudioSource> lasting;
    // The handle turns empty if the object is destroyed, and then a new source is made.
    if (!lasting) {
        engine::GameObject* o = engine::GameObject::Create("SceneChangeSounds");
        engine::GameObject::DontDestroyOnLoad(o);
        lasting = o->AddComponent<engine::AudioSource>();
    }
    return lasting.Get();
}
}  // namespace

void MusicSoundController::PlaySoundOverSceneChange(const std::string& currentSound) {
    if (_soundMode != 1) return;
    auto clip = engine::Resources::LoadAudioClip(soundPath + currentSound);
    if (!clip) return;
    engine::AudioSource* source = LastingSource();
    if (!source) return;
    // Takes over the current volume, so a click made while the music is lowered to 0.5 is no
    // louder than the other effects.
    if (engine::AudioSource* own = currentMusicSoundController.Get()) source->SetVolume(own->volume());
    source->PlayOneShot(clip);
}

// The callback is taken by value so that it lives in the coroutine's frame; a reference would
// dangle once PlaySound has returned.
engine::Routine MusicSoundController::Wait(float sec, Action callback) {
    co_await engine::WaitForSeconds(sec);
    if (callback) callback();
}

// Starts whatever clip the source holds. With Store::No only the switch in memory changes, and the
// next Start reads the stored value again.
void MusicSoundController::SoundOn(Store store) {
    if (engine::AudioSource* source = currentMusicSoundController.Get()) source->Play();
    _soundMode = 1;
    if (store == Store::Yes) engine::Preferences::SetInt(_soundModeVariableName, 1);
}

void MusicSoundController::PlayVoice(const std::string& key) {
    if (_soundMode != 1) return;
    const std::string folder = VoiceFolder(voicePath);
    if (folder.empty()) return;
    engine::AudioSource* own = currentMusicSoundController.Get();
    VoicePlayer::Get().Say(folder, key, own ? own->volume() : 1.0f);
}

void MusicSoundController::PlayPraise() {
    const GlobalController* global = GlobalController::current.Get();
    if (_soundMode != 1 || !global) return;
    // Counts up to the first gap: with Praise1, Praise2 and Praise4 the count is 2.
    int count = 0;
    while (global->activeLocalisation.count("Praise" + std::to_string(count + 1))) ++count;
    if (count == 0) return;
    // Drawn among the others than the last one said.
    int n = 1;
    // Draws from one number fewer and steps over the last one. With 4 praises and 2 said last, a
    // draw of 1 stays 1, while 2 and 3 become 3 and 4. The upper bound of Range is exclusive. A
    // last number above the count, possible after a change to a language with fewer praises, takes
    // the plain draw below.
    if (count > 1 && g_lastPraise >= 1 && g_lastPraise <= count) {
        n = engine::Random::Range(1, count);
        if (n >= g_lastPraise) ++n;
    } else if (count > 1) {
        n = engine::Random::Range(1, count + 1);
    }
    g_lastPraise = n;
    PlayVoice("Praise" + std::to_string(n));
}

void MusicSoundController::SoundOff(Store store) {
    // Find rather than Get, so turning sound off does not create a voice player. Silence also
    // drops a word still waiting for its folder, which would otherwise speak up later.
    if (VoicePlayer* voices = VoicePlayer::Find()) voices->Silence();
    if (engine::AudioSource* source = currentMusicSoundController.Get()) source->Stop();
    _soundMode = 0;
    if (store == Store::Yes) engine::Preferences::SetInt(_soundModeVariableName, 0);
}

void MusicSoundController::Volume(float volume) {
    if (engine::AudioSource* source = currentMusicSoundController.Get()) source->SetVolume(volume);
}

// Nothing stops here: music and effects carry on at half volume.
void MusicSoundController::Pause() { Volume(0.5f); }

// Goes to full volume, not to the level held before Pause.
void MusicSoundController::UnPause() {
    if (currentMusicSoundController) currentMusicSoundController->SetVolume(1);
}
