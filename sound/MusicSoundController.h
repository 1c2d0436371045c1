#pragma once
// MusicSoundController plays the background music and the short effects on the one audio
// source of its object (music as the source's clip, effects as one-shots layered on it, all at
// the source's volume), and owns the persisted sound switch "soundMode" (1 on, 0 off). Every
// controller that starts becomes `current`; every sound the game makes goes through it. A sound
// that must outlive the scene (the click of a button that changes it) plays on a source kept
// across scene loads. The game's spoken words (a picture's name, a praise, a pack's name) are
// effects too, under the same switch and in the game's language, said one at a time by the
// VoicePlayer with the music ducked under them.
#include <functional>
#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"

class MusicSoundController : public engine::Component {
public:
    using Action = std::function<void()>;

    static inline engine::Handle<MusicSoundController> current;

    std::string backgroundMusicPath;
    std::string soundPath;
    // Resource folder of the spoken words: one folder a language (named as its language file),
    // one clip a text key.
    std::string voicePath;
    engine::Handle<engine::AudioSource> currentMusicSoundController;

    void PlayGameBackgroundMusic(const std::string& currentGameBackgroundMusic);
    void PlaySound(const std::string& currentSound, Action callback = nullptr);
    // Whether a turn of the switch is stored. The full-screen promotion silences the game only
    // while it is up and keeps the stored setting as it was: a game killed with the promotion on
    // the screen must not come back silent at the next launch.
    enum class Store { Yes, No };
    void SoundOn(Store store = Store::Yes);
    void SoundOff(Store store = Store::Yes);
    int GetSoundMode() const { return _soundMode; }
    void Volume(float volume);
    void Pause();
    void UnPause();

    void PlayWoodSound() { PlaySound("detailPut01"); }
    void PlayWrongSound() { PlaySound("carWheel01"); }
    void PlayPickSound() { PlaySound("pickItem003"); }
    // The click of a button that leaves the scene: it sounds on after the scene has gone.
    void PlayPickSoundOverSceneChange() { PlaySoundOverSceneChange("pickItem003"); }
    void PlaySoundOverSceneChange(const std::string& currentSound);
    void PlayWinSound() { PlaySound("win001_Mixdown"); }
    void PlayLoadSound(Action callback) { PlaySound("bell03", std::move(callback)); }
    void PlayPopSound() { PlaySound("pop"); }
    void PlayAnimation1Sound() { PlaySound("cartoon_5"); }
    void PlayAnimation2Sound() { PlaySound("cartoon_4"); }
    void PlayAnimation3Sound() { PlaySound("cartoon_2"); }
    void PlayAnimation4Sound() { PlaySound("cartoon_7"); }
    void PlayAnimation5Sound() { PlaySound("cartoon_8"); }

    // Says the word of a text key ("ItemAnimals_cow") in the game's language, if sound is on.
    void PlayVoice(const std::string& key);
    void PlayItemName(const std::string& packName, const std::string& picture) { PlayVoice("Item" + packName + "_" + picture); }
    void PlayPackName(const std::string& packName) { PlayVoice("OpenMenuButton" + packName + "Text"); }
    // One of the language's praises (Praise1, Praise2, ...), never the same one twice in a row.
    void PlayPraise();

protected:
    void Start() override;

private:
    engine::Routine Wait(float sec, Action callback);

    static constexpr const char* _soundModeVariableName = "soundMode";
    int _soundMode = 0;
};
