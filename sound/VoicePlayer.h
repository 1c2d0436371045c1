#pragma once
// VoicePlayer speaks the game's words (a picture's name, a praise, a pack's name) one at a time,
// on a source of its own that outlives scene loads, so a pack's name said as its card is tapped
// is not cut off by the level it opens. A word asked for while another is spoken waits for it:
// only the latest waiting word is kept, and the word being spoken is not queued again (a child
// tapping the same picture five times hears it once). While a word is spoken or waits, the music
// of the scene's sound controller is ducked, and brought back when the words are done.
//
// Words live in one folder a language (clips named by their text keys). Where a folder's data
// arrive on demand (Resources::RequestFolder), a word waits up to kLoadWaitSeconds for them and
// is dropped after that. Once a language's folder is there, one warning line names the spoken
// keys of the language file that have no clip; those words stay silent.
#include <memory>
#include <set>
#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/io/AudioClip.h"

class VoicePlayer : public engine::Component {
public:
    // The player of the run, made on first use; Find() gives none before that.
    static VoicePlayer& Get();
    static VoicePlayer* Find();

    static constexpr float kDuck = 0.3f;             // the music's volume factor under a voice
    static constexpr float kDuckSeconds = 0.12f;     // ramp down as a word starts
    static constexpr float kRestoreSeconds = 0.35f;  // ramp back up after the last word
    static constexpr double kLoadWaitSeconds = 2;

    // Says the word `key` from the language folder at the given volume.
    void Say(const std::string& folder, const std::string& key, float volume);
    // Stops the word being spoken and forgets the waiting one; the music comes back at once.
    void Silence();
    // Says once, when the folder is there, which spoken keys of the active language have no clip.
    void ReportMissingOnce(const std::string& folder);

    // The clip being spoken (its resource path), empty when none; the waiting one likewise.
    std::string speaking() const;
    std::string waiting() const { return _waiting ? _waiting->name : std::string(); }
    float duck() const { return _duck; }

    // True for the text keys that are spoken: Item<Pack>_<picture>, Praise<n>, OpenMenuButton<Pack>Text.
    static bool IsSpokenKey(const std::string& key);

protected:
    void Update() override;
    bool NeedsFrames() const override;

private:
    engine::AudioSource* Source();
    void Poll();
    void Queue(std::shared_ptr<engine::AudioClip> clip);
    void Begin(std::shared_ptr<engine::AudioClip> clip);
    void ApplyDuck();

    struct Asked {
        std::string folder, key;
        float volume = 1;
        double since = 0;
    };
    std::unique_ptr<Asked> _asked;  // waiting for its folder's data
    std::shared_ptr<engine::AudioClip> _speaking, _waiting;
    float _volume = 1, _waitingVolume = 1;
    float _duck = 1;
    std::set<std::string> _reported, _unavailable;
};
