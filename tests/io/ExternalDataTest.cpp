// Readers of bytes that come from outside the game: Base64, property lists, picture headers.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <string>

#include "engine/io/Base64.h"
#include "engine/io/PictureDecoding.h"
#include "engine/io/Plist.h"

using namespace engine;

TEST(Base64Test, DecodesTheStandardAlphabetWithPaddingAndLineBreaks) {
    EXPECT_EQ(Base64::Decode(""), "");
    EXPECT_EQ(Base64::Decode("TWFu"), "Man");
    EXPECT_EQ(Base64::Decode("TWE="), "Ma");
    EXPECT_EQ(Base64::Decode("TQ=="), "M");
    EXPECT_EQ(Base64::Decode(" TW\r\nFu\tTQ\n==\n"), "ManM");
    EXPECT_EQ(Base64::Decode("+/8="), std::string("\xfb\xff", 2));
}

TEST(Base64Test, RefusesAnythingElse) {
    for (const char* bad : {"TWF", "TWFuT", "TW=u", "T===", "=TWF", "TWE=TWFu", "TQ==TQ==", "-_8=", "TWF!", "TR==",
                            "TWF=", "TWFu\x01", "TWE= x"}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(Base64::Decode(bad), FormatException);
    }
}

namespace {
std::string Plist(const std::string& inner) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
           "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n<plist version=\"1.0\">" +
           inner + "</plist>";
}
}  // namespace

TEST(PropertyListTest, ReadsSignedIntegersAndStringsOfARootDictionary) {
    PropertyList p = PropertyList::Parse(Plist(
        "<dict><key>n</key><integer>-5</integer><key>s</key><string>a &amp; b</string>"
        "<key>big</key><integer>9000000000</integer></dict>"));
    EXPECT_EQ(p.GetInteger("n"), -5);
    EXPECT_EQ(p.GetInteger("big"), 9000000000);
    EXPECT_EQ(p.GetString("s"), "a & b");
    EXPECT_TRUE(p.Has("s"));
    EXPECT_FALSE(p.Has("S"));
    EXPECT_THROW(p.GetInteger("s"), FormatException);
    EXPECT_THROW(p.GetString("n"), FormatException);
}

TEST(PropertyListTest, RefusesWhatIsNotAPropertyListWithADictionaryAtItsRoot) {
    std::string deep;
    for (int i = 0; i < 100000; ++i) deep += "<array>";
    for (const std::string& bad : {std::string("no"), std::string("<plist><dict><key>a</key></plist>"),
                                   Plist("<array><string>x</string></array>"), Plist("<string>x</string>"),
                                   Plist(deep), std::string("bplist00")}) {
        SCOPED_TRACE(bad.substr(0, 60));
        EXPECT_THROW(PropertyList::Parse(bad), FormatException);
    }
}

TEST(PropertyListTest, NestingIsCountedOverElementsOnly) {
    EXPECT_EQ(PropertyList::NestingDepth(Plist("<dict><key>a</key><array><true/></array></dict>")), 3);
    EXPECT_EQ(PropertyList::NestingDepth("<a><!-- <b><c> --><![CDATA[<d><e>]]></a>"), 1);
    std::string atLimit, overLimit;
    for (int i = 0; i < 63; ++i) atLimit += "<array>";
    for (int i = 0; i < 63; ++i) atLimit += "</array>";
    EXPECT_NO_THROW(PropertyList::Parse(Plist("<dict><key>a</key>" + atLimit.substr(7, atLimit.size() - 15) + "</dict>")));
    for (int i = 0; i < 65; ++i) overLimit += "<a>";
    EXPECT_EQ(PropertyList::NestingDepth(overLimit), 65);
}

namespace {
// A PNG of the given size made by the encoder, so the decoder meets real bytes.
std::string MakePng(int w, int h, bool palette = false) {
    SDL_Surface* s = palette ? SDL_CreateRGBSurfaceWithFormat(0, w, h, 8, SDL_PIXELFORMAT_INDEX8)
                             : SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    if (palette) {
        SDL_Color c{200, 30, 40, 255};
        SDL_SetPaletteColors(s->format->palette, &c, 0, 1);
    }
    SDL_FillRect(s, nullptr, palette ? 0 : SDL_MapRGBA(s->format, 10, 200, 30, 255));
    std::string out(1 << 20, '\0');
    SDL_RWops* rw = SDL_RWFromMem(out.data(), static_cast<int>(out.size()));
    IMG_SavePNG_RW(s, rw, 0);
    out.resize(static_cast<size_t>(SDL_RWtell(rw)));
    SDL_RWclose(rw);
    SDL_FreeSurface(s);
    return out;
}
void PutBe32(std::string& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<char>(v >> (24 - 8 * i));
}
}  // namespace

TEST(PictureDecodingTest, DecodesPngAndPaletteToRgbaAndRefusesOversizedOrForeignBytes) {
    std::string why;
    SDL_Surface* s = DecodePicture(MakePng(12, 7), why);
    ASSERT_NE(s, nullptr) << why;
    EXPECT_EQ(s->w, 12);
    EXPECT_EQ(s->h, 7);
    EXPECT_EQ(s->format->format, SDL_PIXELFORMAT_RGBA8888);
    SDL_FreeSurface(s);
    s = DecodePicture(MakePng(5, 5, true), why);
    ASSERT_NE(s, nullptr) << why;
    EXPECT_EQ(s->format->format, SDL_PIXELFORMAT_RGBA8888);
    SDL_FreeSurface(s);

    std::string huge = MakePng(4, 4);
    PutBe32(huge, 16, 30000);  // the header claims 30000 x 30000; no decoder ever sees it
    PutBe32(huge, 20, 30000);
    EXPECT_EQ(DecodePicture(huge, why), nullptr);
    EXPECT_NE(why.find("30000 x 30000"), std::string::npos) << why;

    std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\" height=\"10\"/>";
    std::string truncated = MakePng(64, 64).substr(0, 60);
    for (const std::string& bad : {std::string("no picture"), svg, std::string("GIF89a\x01\x00\x01\x00", 10),
                                   truncated, std::string("\xff\xd8\xff\xd9", 4)}) {
        EXPECT_EQ(DecodePicture(bad, why), nullptr);
        EXPECT_FALSE(why.empty());
    }
}

TEST(PictureDecodingTest, JpegSizeComesFromItsFrameHeader) {
    SDL_Surface* src = SDL_CreateRGBSurfaceWithFormat(0, 33, 17, 24, SDL_PIXELFORMAT_RGB24);
    SDL_FillRect(src, nullptr, 0x808080);
    std::string out(1 << 20, '\0');
    SDL_RWops* rw = SDL_RWFromMem(out.data(), static_cast<int>(out.size()));
    ASSERT_EQ(IMG_SaveJPG_RW(src, rw, 0, 90), 0);
    out.resize(static_cast<size_t>(SDL_RWtell(rw)));
    SDL_RWclose(rw);
    SDL_FreeSurface(src);
    PictureHeader header;
    std::string why;
    ASSERT_TRUE(ReadPictureHeader(out, header, why)) << why;
    EXPECT_EQ(header.kind, PictureKind::Jpeg);
    EXPECT_EQ(header.width, 33);
    EXPECT_EQ(header.height, 17);
    SDL_Surface* s = DecodePicture(out, why);
    ASSERT_NE(s, nullptr) << why;
    SDL_FreeSurface(s);
}
