/*
 * Checks how texts, pictures, sounds and JSON records are loaded from an asset folder by paths
 * without extensions. The fixture writes a small asset tree, points the loader at it and empties
 * the loader's cache before and after each test, because that cache is shared by the whole
 * process. Helpers build genuine WAV, Ogg Vorbis, PNG and SVG bytes, so sizes and lengths can be
 * compared with known numbers or with the decoder itself. Tests count logged errors as well as
 * results, since a failed load must report exactly one error and return nothing.
 */
#include "engine/io/Resources.h"

#include <gtest/gtest.h>
#include <vorbis/vorbisenc.h>

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_mixer.h>

#include <cstring>
#include <fstream>

#include "engine/io/Json.h"
#include "tests/device/LogRecorder.h"
#include "tests/io/TempFolder.h"

namespace restest {

struct ConfigAds {
    std::string InterestitialId;
    int delayAdsFirst = 0;
};
SM_JSON_RECORD(ConfigAds, InterestitialId, delayAdsFirst)

struct OtherView {
    // A second record type read from the same file as ConfigAds, to show that the loader keeps one
    // object per type and not just per path.
    int delayAdsFirst = 0;
};
SM_JSON_RECORD(OtherView, delayAdsFirst)

}  // namespace restest

namespace engine {
namespace {

namespace fs = std::filesystem;

void WriteFile(const fs::path& path, std::string_view bytes) {
    fs::create_directories(path.parent_path());
    // The length is passed explicitly, so zero bytes inside the data are written too. The
    // temporary stream closes at the end of the statement, so the file is complete before anything
    // reads it.
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string ReadBack(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Appends the low bytes of value, least significant first, as WAV headers need. For example 8000
// is 0x1F40, so four bytes come out as 40 1F 00 00.
void PutLe(std::string& out, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out += static_cast<char>(value >> (8 * i) & 0xff);
}

// A PCM WAV file of the given shape holding frames of silence.
std::string Wav(uint32_t rate, uint16_t channels, uint16_t bits, uint32_t frames) {
    // The size of the samples in bytes: 4000 frames of mono 16-bit sound take 4000 * 1 * 2 = 8000.
    const uint32_t data = frames * channels * (bits / 8);
    std::string out = "RIFF";
    // The RIFF size leaves out its own first 8 bytes: 4 for "WAVE", 24 for the format chunk and 8
    // for the data chunk's header make 36, plus the samples.
    PutLe(out, 36 + data, 4);
    out += "WAVEfmt ";
    PutLe(out, 16, 4);
    PutLe(out, 1, 2);  // PCM
    PutLe(out, channels, 2);
    PutLe(out, rate, 4);
    // Bytes per second, followed by bytes per frame. Both must agree with the rate, channels and
    // bits, because a reader may derive the length from them.
    PutLe(out, rate * channels * (bits / 8), 4);
    PutLe(out, channels * (bits / 8), 2);
    PutLe(out, bits, 2);
    out += "data";
    PutLe(out, data, 4);
    // Samples of 8 bits are unsigned in WAV, so silence is the middle value 0x80; 16-bit samples
    // are signed and silent at zero.
    out.append(data, bits == 8 ? '\x80' : '\0');
    return out;
}

// A real Ogg Vorbis stream of silence with the given rate, channels and sample count.
std::string OggVorbis(uint32_t rate, uint8_t channels, int64_t samples) {
    vorbis_info info;
    vorbis_info_init(&info);
    EXPECT_EQ(vorbis_encode_init_vbr(&info, channels, rate, 0.1f), 0);
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_dsp_state dsp;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block block;
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    // The serial number tells apart streams sharing one file. There is only one here, so its value
    // does not matter.
    ogg_stream_init(&stream, 77);
    std::string out;
    ogg_page page;
    // Moves finished pages from the stream to out. Without flush a page comes out only once enough
    // data has gathered; with flush whatever is waiting is forced out.
    auto drain = [&](bool flush) {
        while (flush ? ogg_stream_flush(&stream, &page) : ogg_stream_pageout(&stream, &page)) {
            out.append(reinterpret_cast<const char*>(page.header), page.header_len);
            out.append(reinterpret_cast<const char*>(page.body), page.body_len);
        }
    };
    ogg_packet id, comments, codebooks;
    vorbis_analysis_headerout(&dsp, &comment, &id, &comments, &codebooks);
    ogg_stream_packetin(&stream, &id);
    ogg_stream_packetin(&stream, &comments);
    ogg_stream_packetin(&stream, &codebooks);
    // Vorbis requires audio to begin on a fresh page, so the three header packets are flushed
    // before any sound is encoded.
    drain(true);
    // The condition is <= so that one more pass runs after the last sample, with n at 0. For 2205
    // samples the passes write 1024, 1024, 157 and 0; the last adds 1 to done and ends the loop.
    for (int64_t done = 0; done <= samples;) {
        const int n = static_cast<int>(std::min<int64_t>(1024, samples - done));
        if (n > 0) {
            float** buffer = vorbis_analysis_buffer(&dsp, n);
            for (int c = 0; c < channels; ++c) std::fill(buffer[c], buffer[c] + n, 0.0f);
        }
        // Writing zero samples makes the encoder give out its remaining blocks and mark the end,
        // so the stream's length comes out as the exact sample count.
        vorbis_analysis_wrote(&dsp, n);  // 0: the end
        done += n > 0 ? n : 1;
        // One write may complete no block or several, so blocks are taken until none is ready, and
        // each block's packets likewise.
        while (vorbis_analysis_blockout(&dsp, &block) == 1) {
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&dsp, &packet)) {
                ogg_stream_packetin(&stream, &packet);
                drain(false);
            }
        }
    }
    drain(true);
    // Cleared in the reverse order of setting up where one depends on another: the block before
    // the encoder state, and the info last, as the state refers to it.
    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    return out;
}

std::string Png(int width, int height) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_FillRect(surface, nullptr, SDL_MapRGBA(surface->format, 200, 30, 30, 255));
    // The picture goes through a file and is read back. The process id keeps test processes
    // running side by side from overwriting each other's picture.
    std::string path = (fs::temp_directory_path() / ("sm-png-" + std::to_string(getpid()) + ".png")).string();
    IMG_SavePNG(surface, path.c_str());
    SDL_FreeSurface(surface);
    std::string bytes = ReadBack(path);
    fs::remove(path);
    return bytes;
}

// The declaration and the comment stand before the root element, so measuring the picture has to
// find the svg tag rather than expect it at the start.
std::string Svg(const std::string& attributes) {
    return "<?xml version=\"1.0\"?>\n<!-- drawn by hand -->\n<svg xmlns=\"http://www.w3.org/2000/svg\" " + attributes +
           "><circle cx=\"20\" cy=\"20\" r=\"10\" fill=\"#f00\"/></svg>\n";
}

class ResourcesTest : public ::testing::Test {
protected:
    // Files that share a name, are broken or lie outside the root are put there on purpose; the
    // tests below depend on them. The cache is cleared last, so nothing loaded under an earlier
    // root can answer for the new one.
    void SetUp() override {
        root = dir.path / "assets";
        WriteFile(root / "Data/list.json", R"({"list": []})");
        WriteFile(root / "Data/list.txt", "the .json file comes first");
        WriteFile(root / "Data/notes.txt", "plain text");
        WriteFile(root / "Data/blob.bytes", std::string("\0\1\2", 3));
        WriteFile(root / "Data/README", "no extension");
        WriteFile(root / "Data/Ads.json", R"({"InterestitialId": "ca-app-pub-1", "delayAdsFirst": 300, "extra": 1})");
        WriteFile(root / "Data/Broken.json", R"({"InterestitialId": )");
        // Lies beside the root, not in it: the file that the "../outside" paths and the escaping
        // link try to reach.
        WriteFile(dir.path / "outside.json", R"({"secret": true})");
        WriteFile(root / "Textures/Buttons/Play.png", Png(3, 2));
        WriteFile(root / "Textures/Buttons/Broken.png", "this is not a picture");
        const fs::path balloons = root / "Textures/Balloons/Tipe1/Type3";
        WriteFile(balloons / "b.svg", Svg("width=\"120\" height=\"80\""));
        WriteFile(balloons / "a.svg", Svg("width=\"64\" height=\"32\""));
        WriteFile(balloons / "a.png", Png(5, 5));  // the same picture name: the SVG wins, as in LoadSprite
        WriteFile(balloons / "c.png", Png(4, 7));
        WriteFile(balloons / "readme.txt", "not a picture");
        WriteFile(balloons / "Inner/d.png", Png(1, 1));  // not directly in the folder
        WriteFile(root / "Audio/tone.wav", Wav(8000, 1, 16, 4000));
        Resources::SetRoot(root);
        Resources::Clear();
    }
    // Runs before the members are destroyed, so the cache is emptied while the temporary folder
    // still exists.
    void TearDown() override { Resources::Clear(); }

    testing::TempFolder dir;
    fs::path root;
};

TEST_F(ResourcesTest, RefusedAndAbsentPathsGiveOneErrorAndNothing) {
    const std::string absolute = (root / "Data/list").string();
    // The third path leaves the root and comes back to a file that does exist, and the absolute
    // one names that file too without its extension. Both are still refused: the form of the path
    // counts, not only where it ends.
    const std::string paths[] = {
        "../outside", "Data/../../outside", "Data/../../assets/Data/list", absolute, "/etc/hostname", "Data/absent",
        "data/list",  // names are matched exactly
    };
    for (const std::string& path : paths) {
        testing::LogRecorder log;
        EXPECT_EQ(Resources::LoadText(path), nullptr) << path;
        EXPECT_EQ(Resources::LoadSprite(path), nullptr) << path;
        EXPECT_TRUE(Resources::LoadAllSprites(path).empty()) << path;
        EXPECT_EQ(Resources::LoadAudioClip(path), nullptr) << path;
        EXPECT_EQ(Resources::LoadConfig<restest::ConfigAds>(path), nullptr) << path;
        // Five loaders were called, and each reports its own failure once, including the one that
        // returns a list.
        EXPECT_EQ(log.errors(), 5) << path;
    }
}

TEST_F(ResourcesTest, LinksThatLeadOutOfTheRootAreRefused) {
    fs::create_symlink(dir.path / "outside.json", root / "Data/escape.json");
    // Here the folder itself is the link, so listing must check where the folder leads and not
    // only the files in it.
    fs::create_directory_symlink(dir.path, root / "Textures/Escape");
    fs::create_symlink(root / "Data/notes.txt", root / "Data/alias.txt");  // inside: fine
    testing::LogRecorder log;
    EXPECT_EQ(Resources::LoadText("Data/escape"), nullptr);
    EXPECT_TRUE(Resources::LoadAllSprites("Textures/Escape").empty());
    EXPECT_EQ(log.errors(), 2);
    ASSERT_NE(Resources::LoadText("Data/alias"), nullptr);
    EXPECT_EQ(Resources::LoadText("Data/alias")->text, "plain text");
}

TEST_F(ResourcesTest, EquivalentPathsGiveTheSameInstance) {
    testing::LogRecorder log;
    auto text = Resources::LoadText("Data/list");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->name, "Data/list");
    // Compares pointers, not contents: each spelling must reach the one cached object. Data/Inner
    // does not exist, so "Inner/.." has to be resolved in the text of the path and not by the file
    // system.
    for (const char* path : {"Data/list", "Data//list", "./Data/list", "Data/Inner/../list", "Data/list/"})
        EXPECT_EQ(Resources::LoadText(path), text) << path;

    auto sprite = Resources::LoadSprite("Textures/Balloons/Tipe1/Type3/b");
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(Resources::LoadSprite("Textures/Balloons/Tipe1//Type3/b"), sprite);
    auto clip = Resources::LoadAudioClip("Audio/tone");
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(Resources::LoadAudioClip("Audio//tone"), clip);
    EXPECT_EQ(log.errors(), 0);
}

TEST_F(ResourcesTest, TextExtensionsAreTriedInOrder) {
    EXPECT_EQ(Resources::LoadText("Data/list")->text, R"({"list": []})");
    EXPECT_EQ(Resources::LoadText("Data/notes")->text, "plain text");
    // The text starts with a zero byte, so the expected string is given its length of 3; a plain
    // literal would end at once.
    EXPECT_EQ(Resources::LoadText("Data/blob")->text, std::string("\0\1\2", 3));
    EXPECT_EQ(Resources::LoadText("Data/README")->text, "no extension");
}

TEST_F(ResourcesTest, AllPicturesOfAFolderSortedAndShared) {
    testing::LogRecorder log;
    // The balloon folder formed from a path that already ends with a separator.
    auto all = Resources::LoadAllSprites("Textures/Balloons/Tipe1/" + std::string("/Type3"));
    std::vector<std::string> names;
    for (const auto& s : all) names.push_back(s->name);
    // Four pictures lie directly in the folder, but a.svg and a.png share a name, which leaves
    // three. The text file and Inner/d.png do not count.
    EXPECT_EQ(names, (std::vector<std::string>{"Textures/Balloons/Tipe1/Type3/a", "Textures/Balloons/Tipe1/Type3/b",
                                               "Textures/Balloons/Tipe1/Type3/c"}));
    ASSERT_EQ(all.size(), 3u);
    EXPECT_TRUE(all[0]->texture->isSvg);
    // A width of 64 can only come from a.svg, as a.png is 5 wide.
    EXPECT_EQ(all[0]->width(), 64);
    EXPECT_EQ(all[2]->height(), 7);
    EXPECT_EQ(Resources::LoadSprite("Textures/Balloons/Tipe1/Type3/c"), all[2]);
    // Comparing the lists compares their pointers in order, so the second listing must hand out
    // the same sprites again.
    EXPECT_EQ(Resources::LoadAllSprites("Textures/Balloons/Tipe1/Type3/"), all);
    EXPECT_EQ(log.errors(), 0);

    // A broken picture in a folder is reported and left out.
    auto buttons = Resources::LoadAllSprites("Textures/Buttons");
    ASSERT_EQ(buttons.size(), 1u);
    EXPECT_EQ(buttons[0]->name, "Textures/Buttons/Play");
    EXPECT_EQ(log.errors(), 1);
}

TEST_F(ResourcesTest, PicturesKnowTheirNativeSize) {
    auto png = Resources::LoadSprite("Textures/Buttons/Play");
    ASSERT_NE(png, nullptr);
    EXPECT_FALSE(png->texture->isSvg);
    EXPECT_EQ(png->texture->width, 3);
    EXPECT_EQ(png->texture->height, 2);
    SDL_Surface* surface = png->texture->Surface();
    ASSERT_NE(surface, nullptr);
    // On little-endian machines this layout differs from the RGBA32 one that Png draws in, so the
    // surface must have been converted and not passed on as decoded.
    EXPECT_EQ(surface->format->format, static_cast<Uint32>(SDL_PIXELFORMAT_RGBA8888));
    EXPECT_EQ(surface->w, 3);

    // SVG: measured from its root element without drawing it, and in agreement with the decoder.
    const std::string attributes[] = {
        "width=\"120\" height=\"80\"",
        "viewBox=\"0 0 300 150\"",
        "width=\"100%\" height=\"50%\" viewBox=\"0,0,200,100\"",
        "width=\"72pt\" height=\"1in\"",
        "height='20.5px' width='10.2'",
        "stroke-width=\"9\" width=\"33\" height=\"44\"",
    };
    // Covers plain sizes, a viewBox alone, percentages, physical units, single quotes with
    // fractions, and a stroke-width that must not be taken for the width. The expected size is not
    // written down but taken from the decoder, so rounding must agree as well.
    for (const std::string& a : attributes) {
        const std::string bytes = Svg(a);
        auto texture = Texture::FromBytes("svg", bytes);
        ASSERT_NE(texture, nullptr) << a;
        EXPECT_TRUE(texture->isSvg);
        EXPECT_EQ(texture->svgBytes(), bytes);
        // The stream reads straight from bytes without copying them, and the SVG loader does not
        // close it, so it is closed here while bytes is still alive.
        SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
        SDL_Surface* decoded = IMG_LoadSVG_RW(rw);
        SDL_RWclose(rw);
        ASSERT_NE(decoded, nullptr) << a;
        EXPECT_EQ(texture->width, decoded->w) << a;
        EXPECT_EQ(texture->height, decoded->h) << a;
        SDL_FreeSurface(decoded);
        ASSERT_NE(texture->Surface(), nullptr);
        EXPECT_EQ(texture->Surface()->w, texture->width);
        SDL_Surface* sized = texture->RasterizeSvg(50, 25);  // fits, keeping the aspect ratio
        ASSERT_NE(sized, nullptr);
        // One side must fill the box and the other must stay inside it. A 120 by 80 picture is
        // scaled by the smaller of 50/120 and 25/80, so its height becomes 25 and its width about
        // 37.
        EXPECT_TRUE((sized->w == 50 && sized->h <= 25) || (sized->h == 25 && sized->w <= 50)) << a;
        // The rasterized surface belongs to the caller and is freed here, unlike the one from
        // Surface(), which stays with the texture.
        SDL_FreeSurface(sized);
    }
    // Two textures made from the same name and equal bytes still get different versions, so a
    // version identifies the object and not its content.
    EXPECT_NE(Texture::FromBytes("a", Png(1, 1))->version, Texture::FromBytes("a", Png(1, 1))->version);
}

TEST_F(ResourcesTest, BytesThatAreNotAPictureGiveOneErrorAndNothing) {
    const std::string png = Png(8, 8);
    // The PNG cut to 40 bytes still holds its 8-byte signature and 25-byte header chunk, so its
    // type and size look right although the picture data is missing.
    const std::string cases[] = {
        "",
        "hello, world",
        png.substr(0, 40),  // a PNG cut short: only decoding it shows the fault
        "\xff\xd8\xff\xe0 not really a JPEG",
        "<html><body>404</body></html>",
    };
    for (const std::string& bytes : cases) {
        testing::LogRecorder log;
        EXPECT_EQ(Texture::FromBytes("download", bytes), nullptr);
        EXPECT_EQ(log.errors(), 1);
    }
    testing::LogRecorder log;
    EXPECT_EQ(Resources::LoadSprite("Textures/Buttons/Broken"), nullptr);
    EXPECT_EQ(log.errors(), 1);
}

TEST_F(ResourcesTest, SoundLengthsWithoutAnAudioDevice) {
    struct Case {
        std::string bytes;
        float seconds;
        int frequency;
        int channels;
    };
    // The lengths are frames divided by rate: 4000 / 8000 = 0.5, 11025 / 44100 = 0.25, 66150 /
    // 44100 = 1.5. Channels do not enter, as a frame holds one sample of each.
    const Case cases[] = {
        {Wav(8000, 1, 16, 4000), 0.5f, 8000, 1},
        {Wav(22050, 2, 8, 44100), 2.0f, 22050, 2},
        {Wav(44100, 2, 16, 11025), 0.25f, 44100, 2},
        {OggVorbis(44100, 2, 66150), 1.5f, 44100, 2},
        {OggVorbis(22050, 1, 2205), 0.1f, 22050, 1},
    };
    testing::LogRecorder log;
    for (const Case& c : cases) {
        auto clip = AudioClip::FromBytes("clip", c.bytes);
        ASSERT_NE(clip, nullptr);
        EXPECT_FLOAT_EQ(clip->length, c.seconds);
        EXPECT_EQ(clip->frequency, c.frequency);
        EXPECT_EQ(clip->channels, c.channels);
        EXPECT_EQ(clip->Chunk(), nullptr);  // the mixer is closed
    }
    EXPECT_EQ(log.errors(), 0);
    EXPECT_FLOAT_EQ(Resources::LoadAudioClip("Audio/tone")->length, 0.5f);

    std::string notVorbis = OggVorbis(44100, 2, 100);
    // The first Ogg page has a 27-byte header and one length byte, so its packet starts at 28 with
    // a type byte and the name at 29. The container stays recognizable while the codec does not.
    notVorbis[29] = 'X';  // "vorbis" -> "Xorbis" in the first packet
    for (const std::string& bytes : {std::string("RIFF....WAVEjunk"), notVorbis, std::string("ID3 an mp3")}) {
        log.Reset();
        EXPECT_EQ(AudioClip::FromBytes("bad", bytes), nullptr);
        EXPECT_EQ(log.errors(), 1);
    }

    // A resource that does not decode (or is missing) is said once, however often it is played.
    WriteFile(root / "Audio/pop.wav", "RIFF....WAVEjunk");
    log.Reset();
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(Resources::LoadAudioClip("Audio/pop"), nullptr);
        EXPECT_EQ(Resources::LoadAudioClip("Audio/absent"), nullptr);
    }
    // Twenty loads failed but only two paths were involved, so the failure itself must be
    // remembered for each path.
    EXPECT_EQ(log.errors(), 2);
    // Not read again: a good file put in its place is only seen after Clear.
    WriteFile(root / "Audio/pop.wav", Wav(8000, 1, 16, 4000));
    EXPECT_EQ(Resources::LoadAudioClip("Audio/pop"), nullptr);
    Resources::Clear();
    EXPECT_NE(Resources::LoadAudioClip("Audio/pop"), nullptr);
}

TEST_F(ResourcesTest, ClipsGetTheirChunkOnceTheMixerIsOpen) {
    // Made before the audio device is opened below, so it has its length but cannot have a chunk
    // yet.
    auto early = AudioClip::FromBytes("early", Wav(8000, 1, 16, 4000));  // loaded while the mixer is closed
    ASSERT_NE(early, nullptr);
    // The mixer is opened only if the audio subsystem started. If either fails the test is
    // skipped, as a machine without sound is no fault of the loader.
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0 || Mix_OpenAudio(22050, AUDIO_S16SYS, 2, 512) != 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        GTEST_SKIP() << "no audio driver (the tests run with SDL_AUDIODRIVER=dummy)";
    }
    testing::LogRecorder log;
    auto late = AudioClip::FromBytes("late", Wav(11025, 1, 8, 5512));
    ASSERT_NE(late, nullptr);
    EXPECT_NE(late->Chunk(), nullptr);
    // 5512 frames at 11025 a second fall just short of half a second, hence the tolerance.
    EXPECT_NEAR(late->length, 0.5f, 0.01f);
    EXPECT_NE(early->Chunk(), nullptr);  // made on first use after the mixer opened
    // Making the chunk at the mixer's rate of 22050 must not disturb the length worked out from
    // the file.
    EXPECT_FLOAT_EQ(early->length, 0.5f);
    // An Ogg stream plays as the mixer decodes it, at the mixer's rate.
    auto ogg = AudioClip::FromBytes("ogg", OggVorbis(44100, 1, 4410));
    ASSERT_NE(ogg, nullptr);
    EXPECT_NE(ogg->Chunk(), nullptr);
    EXPECT_NEAR(ogg->length, 0.1f, 0.01f);
    EXPECT_EQ(log.errors(), 0);
    // The clips are released while the mixer is still open, because their chunks were made by it.
    ogg.reset();
    early.reset();
    late.reset();
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

TEST_F(ResourcesTest, ConfigurationAssetsAreMappedOncePerPathAndType) {
    testing::LogRecorder log;
    auto ads = Resources::LoadConfig<restest::ConfigAds>("Data/Ads");
    ASSERT_NE(ads, nullptr);
    EXPECT_EQ(ads->InterestitialId, "ca-app-pub-1");
    EXPECT_EQ(ads->delayAdsFirst, 300);
    // Changes the shared object itself. The next load spells the path differently and must still
    // see the change, which a fresh reading of the file would not have.
    ads->InterestitialId = "filled at start-up";
    EXPECT_EQ(Resources::LoadConfig<restest::ConfigAds>("Data//Ads")->InterestitialId, "filled at start-up");
    auto other = Resources::LoadConfig<restest::OtherView>("Data/Ads");
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(other->delayAdsFirst, 300);
    EXPECT_EQ(log.errors(), 0);

    EXPECT_EQ(Resources::LoadConfig<restest::ConfigAds>("Data/Broken"), nullptr);
    EXPECT_EQ(log.errors(), 1);

    Resources::Clear();
    // The first object is still held in ads, so a different address shows that Clear made the
    // loader build a new one.
    EXPECT_NE(Resources::LoadConfig<restest::ConfigAds>("Data/Ads"), ads);
}

}  // namespace
}  // namespace engine
