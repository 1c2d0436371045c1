/*
 * Speaks one word at a time, each passing through up to three stages: asked for while its folder
 * loads, waiting behind the current word, and speaking. Say and Update both drive Poll, which
 * turns a request into a clip for Queue to start or hold. Update notices when a word has ended,
 * begins the waiting one and fades the music down and up around the speech. The asked and waiting
 * stages hold one word each, so newer words replace older ones.
 */
#include "sound/VoicePlayer.h"

#include <algorithm>
#include <cctype>
#include <vector>

#include "app/GlobalController.h"
#include "engine/core/GameObject.h"
#include "engine/device/Log.h"
#include "engine/io/Resources.h"
#include "engine/time/Time.h"
#include "sound/MusicSoundController.h"

namespace {
engine::Handle<VoicePlayer>& Lasting() {
    static engine::Handle<VoicePlayer> player;
    return player;
}

bool Digits(const std::string& s, size_t from, size_t to) {
    if (from >= to) return false;
    // Taken as unsigned char because isdigit is undefined for negative values, which bytes of
    // non-ASCII text can have.
    return std::all_of(s.begin() + static_cast<std::ptrdiff_t>(from), s.begin() + static_cast<std::ptrdiff_t>(to),
                       [](unsigned char c) { return std::isdigit(c) != 0; });
}

bool StartsWith(const std::string& s, const std::string& prefix) { return s.rfind(prefix, 0) == 0; }
}  // namespace

VoicePlayer& VoicePlayer::Get() {
    auto& player = Lasting();
    // The audio source is added along with the player because Source looks it up on the same
    // object.
    if (!player) {
        engine::GameObject* o = engine::GameObject::Create("Voices");
        engine::GameObject::DontDestroyOnLoad(o);
        o->AddComponent<engine::AudioSource>();
        player = o->AddComponent<VoicePlayer>();
    }
    return *player;
}

// Null until Get has made the player, so callers must check.
VoicePlayer* VoicePlayer::Find() { return Lasting().Get(); }

bool VoicePlayer::IsSpokenKey(const std::string& key) {
    // Six is the length of "Praise": "Praise12" passes, while "Praise" alone has no digits and
    // fails.
    if (StartsWith(key, "Praise")) return Digits(key, 6, key.size());
    // The prefix has 14 letters and the suffix 4, so more than 18 means there is a name between
    // them.
    if (StartsWith(key, "OpenMenuButton")) return key.size() > 18 && key.compare(key.size() - 4, 4, "Text") == 0;
    if (StartsWith(key, "Item")) {
        // Both sides of the underscore must be filled: "ItemAnimals_cow" passes, "Item_cow" and
        // "ItemAnimals_" do not.
        const size_t cut = key.find('_');
        return cut != std::string::npos && cut > 4 && cut + 1 < key.size();
    }
    return false;
}

engine::AudioSource* VoicePlayer::Source() { return GetComponent<engine::AudioSource>(); }

std::string VoicePlayer::speaking() const {
    auto* source = GetComponent<engine::AudioSource>();
    // A finished word stays in _speaking until the next Update or Queue, so the source is asked as
    // well.
    return _speaking && source && source->activeOneShots() > 0 ? _speaking->name : std::string();
}

void VoicePlayer::Say(const std::string& folder, const std::string& key, float volume) {
    // Replaces a request still waiting for its folder. The unscaled clock keeps the wait running
    // while the game's time is stopped.
    _asked = std::make_unique<Asked>(Asked{folder, key, volume, engine::Time::unscaledTime()});
    Poll();
}

void VoicePlayer::Poll() {
    if (!_asked) return;
    const auto state = engine::Resources::RequestFolder(_asked->folder);
    if (state == engine::Resources::Availability::Loading) {
        // A word that comes too long after its tap would be out of place, so the request is given
        // up.
        if (engine::Time::unscaledTime() - _asked->since > kLoadWaitSeconds) _asked.reset();
        return;
    }
    // Copied out before the reset, which frees the request that the lines below still need.
    const Asked asked = *_asked;
    _asked.reset();
    ReportMissingOnce(asked.folder);
    if (state != engine::Resources::Availability::Present) return;
    const std::string path = asked.folder + "/" + asked.key;
    // A word without a clip was named at start-up; it is silent, with no line at every tap.
    if (!engine::Resources::Has(path, engine::Resources::Kind::Sound)) return;
    auto clip = engine::Resources::LoadAudioClip(path);
    if (!clip) return;
    _waitingVolume = asked.volume;
    Queue(std::move(clip));
}

void VoicePlayer::Queue(std::shared_ptr<engine::AudioClip> clip) {
    engine::AudioSource* source = Source();
    if (!source) return;
    // The last word may have ended since the latest Update; clearing it here lets the new one
    // start now instead of waiting a frame.
    if (_speaking && source->activeOneShots() == 0) _speaking.reset();
    if (!_speaking) {
        _volume = _waitingVolume;
        Begin(std::move(clip));
        return;
    }
    // Repeated taps on one picture do not queue the word behind itself.
    if (clip == _speaking) return;
    // One slot only: if B and then C are asked for while A speaks, B is dropped and C follows A.
    _waiting = std::move(clip);
}

void VoicePlayer::Begin(std::shared_ptr<engine::AudioClip> clip) {
    engine::AudioSource* source = Source();
    if (!source) return;
    source->SetVolume(_volume);
    source->PlayOneShot(clip);
    _speaking = std::move(clip);
    ApplyDuck();
}

void VoicePlayer::Silence() {
    _asked.reset();
    _waiting.reset();
    _speaking.reset();
    if (engine::AudioSource* source = Source()) source->StopOneShots();
    // Put back at once without a fade, so the music is not left lowered when speech is cut off.
    _duck = 1;
    ApplyDuck();
}

void VoicePlayer::Update() {
    Poll();
    engine::AudioSource* source = Source();
    if (_speaking && (!source || source->activeOneShots() == 0)) {
        _speaking.reset();
        if (_waiting) {
            _volume = _waitingVolume;
            Begin(std::move(_waiting));
            _waiting.reset();
        }
    }
    // A waiting word counts too, so the music does not rise between two words.
    const float target = _speaking || _waiting ? kDuck : 1.0f;
    if (_duck != target) {
        const float seconds = target < _duck ? kDuckSeconds : kRestoreSeconds;
        // The step is the share of the whole range for this frame: a frame a quarter as long as
        // the fade moves a quarter of the way. The clamp below lands exactly on the target, which
        // the comparison with 1 in NeedsFrames relies on.
        const float step = (1 - kDuck) * engine::Time::unscaledDeltaTime() / seconds;
        _duck = target < _duck ? std::max(target, _duck - step) : std::min(target, _duck + step);
    }
    // Applied even when the level has not moved, so a controller that became current during a word
    // gets the lowered music too.
    ApplyDuck();
}

void VoicePlayer::ApplyDuck() {
    MusicSoundController* sound = MusicSoundController::current.Get();
    engine::AudioSource* music = sound ? sound->currentMusicSoundController.Get() : nullptr;
    // Scales only the clip's share and leaves the source's own volume to the controller's Volume
    // and Pause.
    if (music && music->clipVolumeScale() != _duck) music->SetClipVolumeScale(_duck);
}

// Frames are needed until the music is fully back up, not just until the last word ends.
bool VoicePlayer::NeedsFrames() const { return _asked || _speaking || _waiting || _duck != 1; }

void VoicePlayer::ReportMissingOnce(const std::string& folder) {
    const auto state = engine::Resources::FolderState(folder);
    // A folder still loading is not marked, so a later call can report on it.
    if (state == engine::Resources::Availability::Loading || _reported.count(folder)) return;
    if (state == engine::Resources::Availability::Missing) {
        // Said once; where speech comes on demand it may still arrive later (a fetch tried again).
        if (_unavailable.insert(folder).second)
            engine::Log::Warning("voices: no speech at \"" + folder + "\" - the game's words stay silent");
        return;
    }
    // A missing folder never gets here, so if its speech arrives later, the gaps in it are still
    // listed.
    _reported.insert(folder);
    const GlobalController* global = GlobalController::current.Get();
    if (!global) return;
    std::vector<std::string> missing;
    for (const auto& [key, text] : global->activeLocalisation)
        if (IsSpokenKey(key) && !engine::Resources::Has(folder + "/" + key, engine::Resources::Kind::Sound)) missing.push_back(key);
    if (missing.empty()) return;
    // Sorted so the line reads the same whatever order the table gives its keys in.
    std::sort(missing.begin(), missing.end());
    std::string list;
    for (const std::string& key : missing) list += (list.empty() ? "" : ", ") + key;
    engine::Log::Warning("voices: " + std::to_string(missing.size()) + (missing.size() == 1 ? " word has" : " words have") +
                         " no clip in \"" + folder + "\" and stay" + (missing.size() == 1 ? "s" : "") + " silent: " + list);
}
