/*
 * Checks that pictures are measured and held to their limits before any pixels are made. The PNG
 * and JPEG headers are built byte by byte, so a file can claim any size without holding such a
 * picture; real files come from SDL_image, and SVG documents are plain text. The same bytes go
 * through ReadSize or MeasureSvg, then Decode or DrawSvg, and in places Texture::FromBytes, which
 * must turn a refusal into a null texture and one logged error. The last test runs the decoders on
 * four threads at once.
 */
#include "engine/io/ImageDecoder.h"

#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

#include "engine/io/Texture.h"
#include "tests/device/LogRecorder.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// The CRC-32 that PNG uses, one bit at a time: it starts from all ones, shifts right, and is
// inverted at the end.
uint32_t Crc32(std::string_view bytes) {
    uint32_t crc = 0xFFFFFFFFu;
    for (unsigned char c : bytes) {
        crc ^= c;
        // 0 - (crc & 1) is all ones when the low bit is set and 0 otherwise, so the polynomial is
        // mixed in only for a set bit, without a branch.
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

void PutBe(std::string& out, uint32_t value, int bytes) {
    // Highest byte first, as PNG and JPEG store numbers: 640 in 4 bytes gives 00 00 02 80. The
    // shift binds tighter than the &.
    for (int i = bytes - 1; i >= 0; --i) out += static_cast<char>(value >> (8 * i) & 0xff);
}

// Lays out a PNG chunk: length, type, data, CRC. The length counts the data alone but the CRC
// covers type and data, so an empty IEND has length 0 and still a real CRC.
std::string Chunk(std::string_view type, std::string_view data) {
    std::string out;
    PutBe(out, static_cast<uint32_t>(data.size()), 4);
    std::string body = std::string(type) + std::string(data);
    out += body;
    PutBe(out, Crc32(body), 4);
    return out;
}

// A well-formed PNG header for a picture of the given size, with a token IDAT: about 60 bytes
// that would make a loader set aside width x height x 4 bytes.
std::string PngHeader(uint32_t width, uint32_t height) {
    std::string ihdr;
    PutBe(ihdr, width, 4);
    PutBe(ihdr, height, 4);
    // The count of 5 is needed because three of these bytes are NUL. With the two sizes they make
    // the 13 bytes an IHDR must have.
    ihdr += std::string("\x08\x06\x00\x00\x00", 5);  // 8-bit RGBA, no interlace
    return std::string("\x89PNG\r\n\x1a\n", 8) + Chunk("IHDR", ihdr) +
           Chunk("IDAT", std::string("\x78\x9c\x03\x00\x00\x00\x00\x01", 8)) + Chunk("IEND", "");
}

// A JPEG header: SOI, an APP0, then a frame header of the given kind and size.
std::string JpegHeader(unsigned sof, unsigned width, unsigned height) {
    std::string out("\xFF\xD8\xFF\xE0", 4);
    // A JPEG segment length counts its own two bytes: 2 + 14 = 16.
    PutBe(out, 16, 2);
    out += std::string("JFIF\0\x01\x01\0\0\x01\0\x01\0\0", 14);
    out += '\xFF';  // a fill byte before the next marker is allowed
    out += '\xFF';
    out += static_cast<char>(sof);
    // 2 for the length, 1 for the sample bits, 2 + 2 for the sizes and 4 for the single component
    // make 11. The height comes before the width, the reverse of PNG.
    PutBe(out, 11, 2);
    out += '\x08';
    PutBe(out, height, 2);
    PutBe(out, width, 2);
    out += std::string("\x01\x01\x11\x00", 4);
    return out;
}

std::string ReadBack(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A real file in the given format, written by SDL_image.
std::string Encode(SDL_Surface* surface, bool jpeg) {
    // The process id keeps test programs running at the same time from overwriting each other's
    // file.
    const fs::path path = fs::temp_directory_path() / ("sm-decoder-" + std::to_string(getpid()) + (jpeg ? ".jpg" : ".png"));
    const int rc = jpeg ? IMG_SaveJPG(surface, path.c_str(), 90) : IMG_SavePNG(surface, path.c_str());
    EXPECT_EQ(rc, 0) << SDL_GetError();
    std::string bytes = ReadBack(path);
    fs::remove(path);
    return bytes;
}

// Gives the encoded bytes of an opaque picture in one colour. JPEG is lossy, so tests compare its
// colours with a tolerance.
std::string Solid(int width, int height, bool jpeg) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 40, 160, 60, 255));
    std::string bytes = Encode(s, jpeg);
    SDL_FreeSurface(s);
    return bytes;
}

// The attributes are pasted into the root tag as they are, so a test can break the tag itself as
// well as the body.
std::string Svg(const std::string& attributes, const std::string& body = "<circle cx=\"20\" cy=\"20\" r=\"10\"/>") {
    return "<?xml version=\"1.0\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" " + attributes + ">" + body + "</svg>\n";
}

TEST(ImageDecoderTest, TheHeaderGivesTheSizeAndALargePictureIsRefusedBeforeDecoding) {
    struct Case {
        const char* name;
        std::string bytes;
        int width;  // 0: refused
        int height;
        const char* error;  // part of the reason when refused
    };
    // Both sides of the limit: 4096 passes and 4097 does not. 2^31 would turn negative in a signed
    // int and slip under the limit. The PNG cut at 20 bytes ends after its width (8 signature, 4
    // length, 4 type, 4 width); the JPEG cut at 24 ends in the middle of its frame header's
    // length.
    const Case cases[] = {
        {"png", PngHeader(640, 480), 640, 480, ""},
        {"png at the limit", PngHeader(4096, 4096), 4096, 4096, ""},
        {"png 30000 a side", PngHeader(30000, 30000), 0, 0, "30000 x 30000 pixels, more than 4096 a side"},
        {"png one side over", PngHeader(4097, 1), 0, 0, "more than 4096 a side"},
        {"png 2^31", PngHeader(0x80000000u, 1), 0, 0, "more than 4096"},
        {"png of no size", PngHeader(0, 10), 0, 0, "0 x 10"},
        {"png cut in its header", PngHeader(8, 8).substr(0, 20), 0, 0, "cut short"},
        {"baseline jpeg", JpegHeader(0xC0, 320, 200), 320, 200, ""},
        {"progressive jpeg", JpegHeader(0xC2, 17, 4096), 17, 4096, ""},
        {"jpeg 65535 wide", JpegHeader(0xC0, 65535, 8), 0, 0, "65535 x 8 pixels"},
        {"jpeg without a frame header", std::string("\xFF\xD8\xFF\xDA\x00\x02", 6), 0, 0, "no frame header"},
        {"jpeg cut short", JpegHeader(0xC0, 320, 200).substr(0, 24), 0, 0, "cut short"},
        {"not a picture", "GIF89a", 0, 0, "not a PNG or JPEG"},
    };
    for (const Case& c : cases) {
        std::string error;
        const auto size = ImageDecoder::ReadSize(c.bytes, &error);
        if (c.width) {
            // ASSERT, since the lines below read through size.
            ASSERT_TRUE(size) << c.name << ": " << error;
            EXPECT_EQ(size->width, c.width) << c.name;
            EXPECT_EQ(size->height, c.height) << c.name;
        } else {
            EXPECT_FALSE(size) << c.name;
            EXPECT_NE(error.find(c.error), std::string::npos) << c.name << ": " << error;
            // Decoding says the same, without reaching the loader.
            const DecodedPicture decoded = ImageDecoder::Decode(c.bytes);
            EXPECT_FALSE(decoded) << c.name;
            EXPECT_FALSE(decoded.error.empty()) << c.name;
        }
    }

    // Through the texture: one error line, no picture, and the next picture still loads.
    testing::LogRecorder log;
    // Decoded at 4 bytes a pixel, this picture would need 3.6 GB.
    EXPECT_EQ(Texture::FromBytes("Textures/huge", PngHeader(30000, 30000)), nullptr);
    EXPECT_EQ(log.errors(), 1);
    EXPECT_NE(log.lastText().find("Textures/huge"), std::string::npos) << log.lastText();
    EXPECT_NE(log.lastText().find("4096"), std::string::npos) << log.lastText();
    EXPECT_NE(Texture::FromBytes("Textures/small", Solid(4, 4, false)), nullptr);
    // Still 1: the small picture loaded without adding an error.
    EXPECT_EQ(log.errors(), 1);
}

TEST(ImageDecoderTest, RealFilesDecodeToRgbaByTheirFirstBytesAndValidOversizedOnesAreRefused) {
    for (bool jpeg : {false, true}) {
        const DecodedPicture ok = ImageDecoder::Decode(Solid(16, 8, jpeg));
        ASSERT_TRUE(ok) << jpeg << ": " << ok.error;
        EXPECT_EQ(ok.surface->w, 16);
        EXPECT_EQ(ok.surface->h, 8);
        // RGBA8888 is a packed 32-bit format with red in the highest bits, so a pixel is read as
        // one Uint32 below, whatever the byte order of the machine.
        EXPECT_EQ(ok.surface->format->format, static_cast<Uint32>(SDL_PIXELFORMAT_RGBA8888));
        Uint8 r, g, b, a;
        SDL_GetRGBA(static_cast<Uint32*>(ok.surface->pixels)[0], ok.surface->format, &r, &g, &b, &a);
        // The drawn green is 160; the margin of 6 allows for JPEG loss.
        EXPECT_NEAR(g, 160, 6) << jpeg;
        EXPECT_EQ(a, 255) << jpeg;

        // A well-formed picture one pixel wider than the limit.
        const DecodedPicture wide = ImageDecoder::Decode(Solid(4097, 1, jpeg));
        EXPECT_FALSE(wide) << jpeg;
        EXPECT_NE(wide.error.find("4097 x 1"), std::string::npos) << wide.error;
    }
    // Exactly at the limit, so it must pass.
    EXPECT_TRUE(ImageDecoder::Decode(Solid(4096, 1, false)));

    // The first bytes decide: a PNG signature on other bytes is a PNG that does not decode.
    const DecodedPicture fake = ImageDecoder::Decode(std::string("\x89PNG\r\n\x1a\n", 8) + Solid(4, 4, true).substr(8));
    // Everything after the 8 signature bytes comes from a JPEG, and the error must still speak of
    // PNG.
    EXPECT_FALSE(fake);
    EXPECT_NE(fake.error.find("PNG"), std::string::npos) << fake.error;
}

TEST(ImageDecoderTest, APalettePictureComesOutRgbaWithItsTransparency) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 2, 1, 8, SDL_PIXELFORMAT_INDEX8);
    // Entry 0 is opaque red and entry 1 fully transparent blue; the two pixels use one each.
    SDL_Color colours[2] = {{255, 0, 0, 255}, {0, 0, 255, 0}};
    SDL_SetPaletteColors(s->format->palette, colours, 0, 2);
    static_cast<Uint8*>(s->pixels)[0] = 0;
    static_cast<Uint8*>(s->pixels)[1] = 1;
    const std::string bytes = Encode(s, false);
    SDL_FreeSurface(s);

    const DecodedPicture decoded = ImageDecoder::Decode(bytes);
    ASSERT_TRUE(decoded) << decoded.error;
    // ASSERT, because the pixels are read as four bytes each below, and a surface left at one byte
    // a pixel would be read past its end.
    ASSERT_EQ(decoded.surface->format->format, static_cast<Uint32>(SDL_PIXELFORMAT_RGBA8888));
    const Uint32* px = static_cast<const Uint32*>(decoded.surface->pixels);
    Uint8 r, g, b, a;
    SDL_GetRGBA(px[0], decoded.surface->format, &r, &g, &b, &a);
    EXPECT_EQ(r, 255);
    EXPECT_EQ(a, 255);
    SDL_GetRGBA(px[1], decoded.surface->format, &r, &g, &b, &a);
    EXPECT_EQ(a, 0);
}

TEST(ImageDecoderTest, SvgFilesAreHeldToTheirCaps) {
    // A document far wider than the limit keeps its native size for layout and is drawn within it.
    const std::string wide = Svg("width=\"100000\" height=\"50000\"");
    std::string error;
    const auto size = ImageDecoder::MeasureSvg(wide, &error);
    ASSERT_TRUE(size) << error;
    EXPECT_EQ(size->width, 100000);
    // Asks for the document's own size, a square whose area of 2^60 overflows an int, and a shape
    // unlike the picture's. The result must stay within the limit and keep the document's 2:1
    // shape, not the requested one.
    for (auto [w, h] : {std::pair{100000, 50000}, std::pair{1 << 30, 1 << 30}, std::pair{8000, 100}}) {
        const DecodedPicture drawn = ImageDecoder::DrawSvg(wide, w, h);
        ASSERT_TRUE(drawn) << drawn.error;
        EXPECT_LE(drawn.surface->w, ImageDecoder::kMaxSide);
        EXPECT_LE(drawn.surface->h, ImageDecoder::kMaxSide);
        EXPECT_NEAR(static_cast<double>(drawn.surface->w) / drawn.surface->h, 2.0, 0.05) << w << "x" << h;
    }
    auto texture = Texture::FromBytes("wide", wide);
    ASSERT_NE(texture, nullptr);
    // The texture reports the document's size while its surface is the reduced drawing, so the two
    // widths differ on purpose.
    EXPECT_EQ(texture->width, 100000);
    ASSERT_NE(texture->Surface(), nullptr);
    EXPECT_EQ(texture->Surface()->w, ImageDecoder::kMaxSide);
    EXPECT_EQ(texture->Surface()->h, ImageDecoder::kMaxSide / 2);

    // Refused before drawing: too many bytes, too many path points, no size that can be read.
    std::string points = "M0 0";
    while (points.size() < 1200000) points += " L1 2 3 4 5 6 7 8";
    // This many spaces plus the tags around them exceed the byte cap. The path above is about 1.2
    // million characters with some 565,000 numbers, and must fail for its numbers, not its bytes.
    const std::string padding(ImageDecoder::kMaxSvgBytes, ' ');
    struct Refused {
        const char* name;
        std::string bytes;
        const char* error;
    };
    // The third field is a part of the reason, so each row must fail for its own fault. 1e-50 is
    // above zero as a double but becomes 0 as a float. The NUL row also repeats xmlns, yet the
    // reason expected is the NUL.
    const Refused refused[] = {
        {"over 2 MiB", Svg("width=\"10\" height=\"10\"", "<!--" + padding + "-->"), "bytes, more than"},
        {"300,000 points", Svg("width=\"10\" height=\"10\"", "<path d=\"" + points + "\"/>"), "numbers"},
        {"em units", Svg("width=\"3em\" height=\"2em\""), "states no size"},
        {"no size at all", Svg(""), "states no size"},
        {"percent without a viewBox", Svg("width=\"100%\" height=\"100%\""), "states no size"},
        // An element whose name only begins with svg is not the root the decoder needs.
        {"no svg element", "<svgviewBox=\"0 0 2 1\">", "not an SVG"},
        {"svg inside another element", "<sv a=\"<svg width='2' height='1'>\"></sv>", "not an SVG"},
        {"an svg inside the svg", Svg("width=\"2\" height=\"1\"", "<svg viewBox=\"0L\"/>"), "name=\"value\""},
        {"no space between attributes", "<svg viewBox=\"0 0 2 1\"height=\"1\" width=\"2\"></svg>", "name=\"value\""},
        {"a name twice", Svg("width=\"2\" height=\"1\" width=\"3\""), "name=\"value\""},
        {"an empty height", Svg("width=\"2\" height=\"\""), "empty height"},
        {"a height that does not start as a number", "<svg width=\"1\" height=\" 5\"></svg>", "states no size"},
        {"a viewBox of one number", "<svg viewBox=\"0\" width=\"2\" height=\"1\"></svg>", "viewBox"},
        {"a viewBox of no size", Svg("viewBox=\"0 0 0 5\" width=\"2\" height=\"1\""), "viewBox"},
        {"a viewBox a float rounds to 0", Svg("viewBox=\"0 0 2 1e-50\""), "viewBox"},
        {"a width a float rounds to 0", Svg("width=\"1e-50\" height=\"1\""), "states no size"},
        {"a hexadecimal height", "<svg width=\"2\" height=\"0X2\"></svg>", "states no size"},
        {"a quote in a name", Svg("width=\"2\" height=\"1\" v\"0\"h=\"1\""), "name=\"value\""},
        {"a bare attribute", Svg("x width=\"2\" height=\"1\""), "name=\"value\""},
        {"a broken tag further in", Svg("width=\"2\" height=\"1\"", "<circle r=\"2<svg x\"/>"), "name=\"value\""},
        {"a NUL byte", Svg(std::string("xmlns=\"http://www.\0.org\" width=\"2\" height=\"1\"", 45)), "NUL"},
    };
    for (const Refused& r : refused) {
        std::string why;
        EXPECT_FALSE(ImageDecoder::MeasureSvg(r.bytes, &why)) << r.name;
        EXPECT_NE(why.find(r.error), std::string::npos) << r.name << ": " << why;
        // Naming a size must not get a refused document drawn.
        EXPECT_FALSE(ImageDecoder::DrawSvg(r.bytes, 64, 64)) << r.name;
        // Created after the two direct calls, so it counts only what the texture logs.
        testing::LogRecorder log;
        EXPECT_EQ(Texture::FromBytes("svg", r.bytes), nullptr) << r.name;
        EXPECT_EQ(log.errors(), 1) << r.name;
    }
}

TEST(ImageDecoderTest, DecodesOnSeveralThreadsAtOnce) {
    const std::string png = Solid(64, 32, false), jpeg = Solid(32, 64, true), svg = Svg("width=\"40\" height=\"40\"");
    std::vector<std::thread> threads;
    // One counter for each thread, so no two threads write the same element. The checks wait until
    // after the joins.
    std::vector<int> good(4, 0);
    for (int t = 0; t < 4; ++t) {
        // t is captured by value because the loop changes it while the threads run; the encoded
        // pictures are shared by reference and only read.
        threads.emplace_back([&, t] {
            for (int i = 0; i < 20; ++i) {
                const DecodedPicture a = ImageDecoder::Decode(png), b = ImageDecoder::Decode(jpeg);
                const DecodedPicture c = ImageDecoder::DrawSvg(svg, 80, 80);
                if (a && a.surface->w == 64 && b && b.surface->h == 64 && c && c.surface->w == 80) ++good[t];
            }
            // Called on the worker itself as its last step, when the pictures made in the loop are
            // already destroyed.
            ImageDecoder::EndThread();
        });
    }
    for (auto& t : threads) t.join();
    for (int t = 0; t < 4; ++t) EXPECT_EQ(good[t], 20) << t;
}

}  // namespace
}  // namespace engine
