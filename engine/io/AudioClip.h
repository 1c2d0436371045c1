#pragma once
// AudioClip is a sound loaded from WAV or Ogg Vorbis bytes: its length is known even with no
// audio device (headless runs and tests time their callbacks by it), and the mixer's decoded
// chunk is made when the mixer is open. Shared by every caller of the resource loader; the chunk
// is freed with the clip.
#include <memory>
#include <string>
#include <string_view>

struct Mix_Chunk;

namespace engine {

class AudioClip {
public:
    ~AudioClip();
    AudioClip(const AudioClip&) = delete;
    AudioClip& operator=(const AudioClip&) = delete;

    std::string name;   // the resource path, without extension
    float length = 0;   // seconds
    int frequency = 0;  // samples per second of the source
    int channels = 0;

    // WAV or Ogg Vorbis bytes; anything else: one error in the log and nullptr.
    static std::shared_ptr<AudioClip> FromBytes(std::string name, std::string_view bytes);

    // The mixer's chunk, made now if the mixer has opened since the clip was loaded; null while
    // the mixer is closed or if the mixer cannot decode the clip.
    Mix_Chunk* Chunk();

    // Length in seconds of Ogg Vorbis bytes (libvorbisfile reads the headers and the last page); negative if
    // the bytes are not an Ogg Vorbis stream. Sample rate and channels are returned too.
    static double OggVorbisLength(std::string_view bytes, int* frequency = nullptr, int* channels = nullptr);

private:
    AudioClip() = default;
    bool LoadChunk();

    std::string _bytes;  // kept only until the mixer has its chunk
    Mix_Chunk* _chunk = nullptr;
    bool _chunkFailed = false;
};

}  // namespace engine
