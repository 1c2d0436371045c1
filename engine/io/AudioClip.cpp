/*
 * Encoded sound bytes are recognised by their leading tags, measured for length, and then decoded
 * into a mixer chunk at once or kept until the mixer opens. FromBytes measures before it looks at
 * the mixer, so a clip has a length even with the mixer closed; Chunk then makes up for the
 * postponed decoding through LoadChunk. Encoded bytes and chunk take turns in memory: a successful
 * decode drops the bytes, and a failed one is remembered so that it is not tried again.
 */
#include "engine/io/AudioClip.h"

#include <SDL.h>
#include <SDL_mixer.h>
#ifndef SM_NO_VORBISFILE
#include <vorbis/vorbisfile.h>
#endif

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "engine/device/Log.h"

namespace engine {

namespace {

// Mix_QuerySpec returns how often the device was opened, so 0 means closed. The outputs are then
// 0, which PcmSeconds answers with a length of 0.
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
    // A frame is one sample for each channel: 16-bit stereo gives 16 / 8 * 2 = 4 bytes, so 176400
    // bytes at 44100 Hz are 44100 frames, or 1 second.
    const int frame = SDL_AUDIO_BITSIZE(format) / 8 * channels;
    if (frame <= 0 || frequency <= 0) return 0;
    // The integer division drops an incomplete frame at the end.
    return static_cast<double>(bytes / static_cast<uint64_t>(frame)) / frequency;
}

}  // namespace

AudioClip::~AudioClip() {
    // The clip owns its chunk alone; copying is deleted, so it is freed once.
    if (_chunk) Mix_FreeChunk(_chunk);
}

#if defined(SM_NO_VORBISFILE) && defined(__EMSCRIPTEN__)
// The browser build reads the length with the Vorbis decoder built into its SDL_mixer (which
// reads through SDL_RWops).
extern "C" {
struct stb_vorbis;
// The struct is returned by value, so its fields must match the linked decoder's own in order and
// type.
struct stb_vorbis_info {
    unsigned int sample_rate;
    int channels;
    unsigned int setup_memory_required, setup_temp_memory_required, temp_memory_required;
    int max_frame_size;
};
stb_vorbis* stb_vorbis_open_rwops(SDL_RWops* rw, int closeOnFree, int* error, const void* alloc);
stb_vorbis_info stb_vorbis_get_info(stb_vorbis* f);
unsigned int stb_vorbis_stream_length_in_samples(stb_vorbis* f);
void stb_vorbis_close(stb_vorbis* f);
}
double AudioClip::OggVorbisLength(std::string_view bytes, int* frequency, int* channels) {
    // SDL takes the size as an int, which a larger buffer would overflow.
    if (bytes.size() > static_cast<size_t>(INT_MAX)) return -1;
    int error = 0;
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (!rw) return -1;
    stb_vorbis* f = stb_vorbis_open_rwops(rw, 1, &error, nullptr);  // closes rw
    if (!f) return -1;
    const stb_vorbis_info info = stb_vorbis_get_info(f);
    // Samples are counted per channel, so dividing by the rate alone gives seconds.
    const unsigned int samples = stb_vorbis_stream_length_in_samples(f);
    stb_vorbis_close(f);
    if (info.sample_rate == 0 || info.channels <= 0) return -1;
    if (frequency) *frequency = static_cast<int>(info.sample_rate);
    if (channels) *channels = info.channels;
    return static_cast<double>(samples) / info.sample_rate;
}
#elif defined(SM_NO_VORBISFILE)
// The negative length makes FromBytes refuse Ogg sounds in such a build.
double AudioClip::OggVorbisLength(std::string_view, int*, int*) { return -1; }  // a build without libvorbisfile
#else
double AudioClip::OggVorbisLength(std::string_view bytes, int* frequency, int* channels) {
    // libvorbisfile reads the stream from memory: the headers, then the last page's sample count.
    struct Memory {
        std::string_view bytes;
        // Stays between 0 and the size, so the subtraction in the read callback cannot wrap.
        size_t at = 0;
    } memory{bytes};
    ov_callbacks io{};
    io.read_func = [](void* out, size_t size, size_t count, void* source) -> size_t {
        auto* m = static_cast<Memory*>(source);
        const size_t n = std::min(size * count, m->bytes.size() - m->at);
        std::memcpy(out, m->bytes.data() + m->at, n);
        m->at += n;
        // Like fread, the callback returns whole items, not bytes; 0 tells the library that the
        // data has ended.
        return size ? n / size : 0;
    };
    io.seek_func = [](void* source, ogg_int64_t offset, int whence) -> int {
        auto* m = static_cast<Memory*>(source);
        const int64_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? static_cast<int64_t>(m->at) : static_cast<int64_t>(m->bytes.size());
        // The position just past the last byte is allowed, since the library seeks to the end to
        // learn the stream's size.
        if (base + offset < 0 || base + offset > static_cast<int64_t>(m->bytes.size())) return -1;
        m->at = static_cast<size_t>(base + offset);
        return 0;
    };
    io.tell_func = [](void* source) -> long { return static_cast<long>(static_cast<Memory*>(source)->at); };
    // There is nothing to close: the bytes belong to the caller.
    io.close_func = nullptr;
    OggVorbis_File file;
    if (ov_open_callbacks(&memory, &file, nullptr, 0, io) != 0) return -1;
    double seconds = -1;
    if (const vorbis_info* info = ov_info(&file, -1); info && info->rate > 0) {
        if (frequency) *frequency = static_cast<int>(info->rate);
        if (channels) *channels = info->channels;
        const ogg_int64_t samples = ov_pcm_total(&file, -1);
        // ov_pcm_total is negative on an error. That gives length 0 rather than a failure, because
        // the headers were readable.
        seconds = samples > 0 ? static_cast<double>(samples) / static_cast<double>(info->rate) : 0.0;
    }
    // Must come after the last use of info, which points into the file's own data.
    ov_clear(&file);
    return seconds;
}
#endif

std::shared_ptr<AudioClip> AudioClip::FromBytes(std::string name, std::string_view bytes) {
    std::shared_ptr<AudioClip> clip(new AudioClip());
    clip->name = std::move(name);
    // Bytes 4 to 7 of a RIFF header hold a size, so they are left out of the comparison.
    const bool isWav = bytes.size() >= 12 && bytes.substr(0, 4) == "RIFF" && bytes.substr(8, 4) == "WAVE";
    const bool isOgg = bytes.size() >= 4 && bytes.substr(0, 4) == "OggS";
    if (isWav) {
        SDL_AudioSpec spec;
        Uint8* buffer = nullptr;
        Uint32 length = 0;
        SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
        // The 1 hands rw over to SDL, which closes it on failure too. The samples decoded here
        // serve only to measure the sound; the mixer decodes the original bytes again.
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
    // A copy, because the caller's bytes need not outlive this call while the decoding may come
    // much later.
    clip->_bytes.assign(bytes);
    if (MixerOpen()) {
        // A sound the mixer cannot decode gives no clip here. If the mixer opens only later, the
        // clip already exists and Chunk returns null instead.
        if (!clip->LoadChunk()) return nullptr;
        if (isOgg) {
            // What plays is the chunk, resampled to the mixer's rate: time callbacks by that.
            int frequency = 0, channels = 0;
            Uint16 format = 0;
            MixerOpen(&frequency, &format, &channels);
            // Only the length changes; frequency and channels still describe the source.
            clip->length = static_cast<float>(PcmSeconds(clip->_chunk->alen, format, channels, frequency));
        }
    }
    return clip;
}

bool AudioClip::LoadChunk() {
    SDL_RWops* rw = SDL_RWFromConstMem(_bytes.data(), static_cast<int>(_bytes.size()));
    // Despite its name, Mix_LoadWAV_RW also reads Ogg, and it converts the samples to the mixer's
    // format.
    _chunk = rw ? Mix_LoadWAV_RW(rw, 1) : nullptr;
    if (!_chunk) {
        // Keeps Chunk from decoding and logging again at each call.
        _chunkFailed = true;
        Log::Error("AudioClip: the mixer cannot decode " + name + ": " + Mix_GetError());
        return false;
    }
    _bytes.clear();
    // clear alone would keep the memory allocated.
    _bytes.shrink_to_fit();
    return true;
}

Mix_Chunk* AudioClip::Chunk() {
    if (!_chunk && !_chunkFailed && MixerOpen()) LoadChunk();
    return _chunk;
}

}  // namespace engine
