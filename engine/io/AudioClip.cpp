#include "engine/io/AudioClip.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <cstdint>
#include <cstring>

#include "engine/device/Log.h"

namespace engine {

namespace {

uint32_t ReadLe32(const unsigned char* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

int64_t ReadLe64(const unsigned char* p) {
    uint64_t v = 0;
    for (int i = 7; i >= 0; --i) v = v << 8 | p[i];
    return static_cast<int64_t>(v);
}

bool MixerOpen(int* frequency = nullptr, Uint16* format = nullptr, int* channels = nullptr) {
    int f = 0, c = 0;
    Uint16 fmt = 0;
    bool open = Mix_QuerySpec(&f, &fmt, &c) != 0;
    if (frequency) *frequency = f;
    if (format) *format = fmt;
    if (channels) *channels = c;
    return open;
}

// Seconds of PCM audio: alen / (bytes per sample x channels) / frequency.
double PcmSeconds(uint64_t bytes, SDL_AudioFormat format, int channels, int frequency) {
    const int frame = SDL_AUDIO_BITSIZE(format) / 8 * channels;
    if (frame <= 0 || frequency <= 0) return 0;
    return static_cast<double>(bytes / static_cast<uint64_t>(frame)) / frequency;
}

}  // namespace

AudioClip::~AudioClip() {
    if (_chunk) Mix_FreeChunk(_chunk);
}

double AudioClip::OggVorbisLength(std::string_view bytes, int* frequency, int* channels) {
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    const size_t size = bytes.size();
    // Page header: "OggS", version, type, granule position (8), serial (4), sequence (4),
    // checksum (4), segment count, then the segment table and the body.
    constexpr size_t headerSize = 27;
    uint32_t serial = 0;
    uint32_t rate = 0;
    int64_t lastGranule = -1;
    size_t pos = 0;
    bool first = true;
    while (pos + headerSize <= size) {
        if (std::memcmp(data + pos, "OggS", 4) != 0 || data[pos + 4] != 0) {
            if (first) return -1;
            break;  // trailing bytes after the last page
        }
        const size_t segments = data[pos + 26];
        if (pos + headerSize + segments > size) break;
        size_t body = 0;
        for (size_t i = 0; i < segments; ++i) body += data[pos + headerSize + i];
        const size_t bodyStart = pos + headerSize + segments;
        if (bodyStart + body > size) break;  // a cut-off last page: its granule is not trusted
        const int64_t granule = ReadLe64(data + pos + 6);
        const uint32_t pageSerial = ReadLe32(data + pos + 14);
        if (first) {
            // Identification header: type 1, "vorbis", version (4), channels (1), rate (4).
            const unsigned char* id = data + bodyStart;
            if (body < 16 || id[0] != 1 || std::memcmp(id + 1, "vorbis", 6) != 0) return -1;
            if (channels) *channels = id[11];
            rate = ReadLe32(id + 12);
            serial = pageSerial;
            first = false;
        } else if (pageSerial == serial && granule >= 0) {
            // The granule position of a Vorbis page counts the samples decoded by its end.
            lastGranule = granule;
        }
        pos = bodyStart + body;
    }
    if (first || rate == 0) return -1;
    if (frequency) *frequency = static_cast<int>(rate);
    return lastGranule > 0 ? static_cast<double>(lastGranule) / rate : 0.0;
}

std::shared_ptr<AudioClip> AudioClip::FromBytes(std::string name, std::string_view bytes) {
    std::shared_ptr<AudioClip> clip(new AudioClip());
    clip->name = std::move(name);
    const bool isWav = bytes.size() >= 12 && bytes.substr(0, 4) == "RIFF" && bytes.substr(8, 4) == "WAVE";
    const bool isOgg = bytes.size() >= 4 && bytes.substr(0, 4) == "OggS";
    if (isWav) {
        SDL_AudioSpec spec;
        Uint8* buffer = nullptr;
        Uint32 length = 0;
        SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
        if (!rw || !SDL_LoadWAV_RW(rw, 1, &spec, &buffer, &length)) {
            Log::Error("AudioClip: cannot read the WAV sound " + clip->name + ": " + SDL_GetError());
            return nullptr;
        }
        clip->length = static_cast<float>(PcmSeconds(length, spec.format, spec.channels, spec.freq));
        clip->frequency = spec.freq;
        clip->channels = spec.channels;
        SDL_FreeWAV(buffer);
    } else if (isOgg) {
        double seconds = OggVorbisLength(bytes, &clip->frequency, &clip->channels);
        if (seconds < 0) {
            Log::Error("AudioClip: " + clip->name + " is not an Ogg Vorbis sound");
            return nullptr;
        }
        clip->length = static_cast<float>(seconds);
    } else {
        Log::Error("AudioClip: " + clip->name + " is not a WAV or Ogg Vorbis sound");
        return nullptr;
    }
    clip->_bytes.assign(bytes);
    if (MixerOpen()) {
        if (!clip->LoadChunk()) return nullptr;
        if (isOgg) {
            // What plays is the chunk, resampled to the mixer's rate: time callbacks by that.
            int frequency = 0, channels = 0;
            Uint16 format = 0;
            MixerOpen(&frequency, &format, &channels);
            clip->length = static_cast<float>(PcmSeconds(clip->_chunk->alen, format, channels, frequency));
        }
    }
    return clip;
}

bool AudioClip::LoadChunk() {
    SDL_RWops* rw = SDL_RWFromConstMem(_bytes.data(), static_cast<int>(_bytes.size()));
    _chunk = rw ? Mix_LoadWAV_RW(rw, 1) : nullptr;
    if (!_chunk) {
        _chunkFailed = true;
        Log::Error("AudioClip: the mixer cannot decode " + name + ": " + Mix_GetError());
        return false;
    }
    _bytes.clear();
    _bytes.shrink_to_fit();
    return true;
}

Mix_Chunk* AudioClip::Chunk() {
    if (!_chunk && !_chunkFailed && MixerOpen()) LoadChunk();
    return _chunk;
}

}  // namespace engine
