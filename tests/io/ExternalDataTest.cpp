// Readers of text that comes from outside the game: Base64 and property lists.
#include <gtest/gtest.h>

#include <string>

#include "engine/io/Base64.h"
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

TEST(Base64Test, EncodesWhatItDecodesWrappingLinesWhenAsked) {
    EXPECT_EQ(Base64::Encode("Man"), "TWFu");
    EXPECT_EQ(Base64::Encode("Ma"), "TWE=");
    EXPECT_EQ(Base64::Encode("M"), "TQ==");
    EXPECT_EQ(Base64::Encode("ManMan", 4), "TWFu\nTWFu");
    std::string bytes;
    for (int i = 0; i < 256; ++i) bytes += static_cast<char>(i);
    EXPECT_EQ(Base64::Decode(Base64::Encode(bytes, 76)), bytes);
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
    // A NUL byte inside a string ends its text (as the parser keeps it); it does not stop the program.
    PropertyList nul = PropertyList::Parse(Plist(std::string("<dict><key>s</key><string>a\0b</string></dict>", 45)));
    EXPECT_EQ(nul.GetString("s"), "a");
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

