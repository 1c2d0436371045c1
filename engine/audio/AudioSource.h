#pragma once
// AudioSource plays an AudioClip on its object: the clip (optionally looping) plus one-shots
// layered over it and over each other, all sharing the source's volume; the clip alone can be
// turned down further (music ducked under a voice). With no sound device everything still works
// silently: clip lengths are known and isPlaying follows play, stop and the clip's length.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/io/AudioClip.h"

namespace engine {

class AudioSource : public Component {
public:
    ~AudioSource() override;
    std::shared_ptr<AudioClip> clip;
    bool loop = false;
    bool playOnAwake = false;

    float volume() const { return _volume; }
    void SetVolume(float volume);
    // A factor on the source's own clip only (its one-shots keep the volume): 1 plays the clip at
    // the volume, 0.3 ducks it under a voice. Applies at once to a clip that is playing.
    float clipVolumeScale() const { return _clipScale; }
    void SetClipVolumeScale(float scale);
    // Plays the clip from its start.
    void Play();
    void Stop();
    bool isPlaying() const;
    // Plays a clip once over whatever is playing.
    void PlayOneShot(const std::shared_ptr<AudioClip>& clip, float volumeScale = 1);
    // One-shots that are still sounding.
    int activeOneShots() const;
    // Cuts every one-shot off; the clip plays on.
    void StopOneShots();

protected:
    void Awake() override;
    void OnDisable() override;

private:
    struct Voice {
        int channel = -1;          // mixer channel, -1 without a sound device
        double endsAt = 0;         // unscaled time when it ends (silent mode)
        std::shared_ptr<AudioClip> clip;
        float scale = 1;
        uint64_t serial = 0;       // the play that holds the channel (another may take it later)
        bool looping = false;
    };
    // Starts the voice's clip on a free channel, or times it silently; true if it sounds.
    bool Begin(Voice& voice, bool looping);
    static void Halt(Voice& voice);
    static bool Sounding(const Voice& voice);
    void Prune() const;
    float _volume = 1;
    float _clipScale = 1;
    bool _playing = false;
    Voice _main;
    mutable std::vector<Voice> _oneShots;
};

// The mixer: opened once at start-up. With no sound device the game runs silently and says so
// in one log line. While nothing sounds for kIdleSeconds (the sound switched off, no music, every
// effect over) the device is closed, so a still screen costs no mixing of silence; the next play
// opens it again at once with the same format, before its sound starts (not in a browser, whose
// audio context, made again outside a touch, would stay mute). Keeps a history of the
// last plays (kHistoryKept of them, so a long session does not grow it without end), for tests
// and scripted runs.
class AudioSystem {
public:
    static bool Open();
    static void Close();
    // The device is open now (false while it rests, or with none).
    static bool available();
    // Opens the resting device again; true when it is open. Every play calls it first.
    static bool Resume();
    static constexpr double kIdleSeconds = 2;
    // How often the device was opened again after a rest (for the still-screen figures).
    static int resumes();
    struct Played {
        std::string clip;
        bool oneShot;
    };
    static constexpr std::size_t kHistoryKept = 4096;
    static std::deque<Played>& history();
    static void Record(Played played);
};

}  // namespace engine
