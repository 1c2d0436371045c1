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
    // Blanks, tabs and line ends are dropped wherever they stand, even before the padding, which
    // leaves "TWFuTQ==": "Man" and then "M".
    EXPECT_EQ(Base64::Decode(" TW\r\nFu\tTQ\n==\n"), "ManM");
    // '+' is 62, '/' is 63 and '8' is 60: 111110 111111 111100 regroups into FB FF, with two zero
    // bits left over.
    EXPECT_EQ(Base64::Decode("+/8="), std::string("\xfb\xff", 2));
}

TEST(Base64Test, EncodesWhatItDecodesWrappingLinesWhenAsked) {
    EXPECT_EQ(Base64::Encode("Man"), "TWFu");
    EXPECT_EQ(Base64::Encode("Ma"), "TWE=");
    EXPECT_EQ(Base64::Encode("M"), "TQ==");
    // The second argument is the line width in characters. The break goes between lines, with none
    // after the last.
    EXPECT_EQ(Base64::Encode("ManMan", 4), "TWFu\nTWFu");
    std::string bytes;
    // Every byte value once. 256 bytes encode to 344 characters, so at a width of 76 the text has
    // four full lines and one of 40.
    for (int i = 0; i < 256; ++i) bytes += static_cast<char>(i);
    EXPECT_EQ(Base64::Decode(Base64::Encode(bytes, 76)), bytes);
}

TEST(Base64Test, RefusesAnythingElse) {
    // Besides wrong lengths, misplaced padding and text after the padding, this covers the URL
    // alphabet ("-_") and leftover bits that are not zero: 'R' is 010001, and "TR==" uses only its
    // first two bits, so the rest would be lost without notice. "TWF=" fails the same way.
    for (const char* bad : {"TWF", "TWFuT", "TW=u", "T===", "=TWF", "TWE=TWFu", "TQ==TQ==", "-_8=", "TWF!", "TR==",
                            "TWF=", "TWFu\x01", "TWE= x"}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(Base64::Decode(bad), FormatException);
    }
}

namespace {
// Wraps a body in the declaration, DOCTYPE and versioned root element that real property lists
// carry, so each test using it also shows that these pass the markup check.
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
    // More than 32 bits can hold, so a narrower integer on the way would show.
    EXPECT_EQ(p.GetInteger("big"), 9000000000);
    EXPECT_EQ(p.GetString("s"), "a & b");
    EXPECT_TRUE(p.Has("s"));
    EXPECT_FALSE(p.Has("S"));
    // A value of the other kind throws; it is neither converted nor read as 0.
    EXPECT_THROW(p.GetInteger("s"), FormatException);
    // A NUL byte inside a string ends its text (as the parser keeps it); it does not stop the program.
    PropertyList nul = PropertyList::Parse(Plist(std::string("<dict><key>s</key><string>a\0b</string></dict>", 45)));
    EXPECT_EQ(nul.GetString("s"), "a");
    EXPECT_THROW(p.GetString("n"), FormatException);
}

TEST(PropertyListTest, RefusesWhatIsNotAPropertyListWithADictionaryAtItsRoot) {
    std::string deep;
    // Never closed, and deep enough that a reader calling itself once for each level could run out
    // of stack.
    for (int i = 0; i < 100000; ++i) deep += "<array>";
    for (const std::string& bad : {std::string("no"), std::string("<plist><dict><key>a</key></plist>"),
                                   Plist("<array><string>x</string></array>"), Plist("<string>x</string>"),
                                   Plist(deep), std::string("bplist00")}) {
        // The nested case is over 700,000 characters long, so only its start goes into the failure
        // message.
        SCOPED_TRACE(bad.substr(0, 60));
        EXPECT_THROW(PropertyList::Parse(bad), FormatException);
    }
}

TEST(PropertyListTest, NestingIsCountedOverElementsOnly) {
    // plist is 1, dict 2, key and array 3, true 4.
    EXPECT_EQ(PropertyList::ReadMarkup(Plist("<dict><key>a</key><array><true/></array></dict>")).depth, 4);
    // Tags inside a comment, a CDATA section or a processing instruction are text, so only <a>
    // counts.
    EXPECT_EQ(PropertyList::ReadMarkup("<a><!-- <b><c> --><![CDATA[<d><e>]]><?pi <f>?></a>").depth, 1);
    EXPECT_EQ(PropertyList::ReadMarkup("<a><b x='1'/><plist version=\"1.0\" a='/'></plist></a>").error,
              "attributes on <b>, which a property list never has");
    std::string atLimit, overLimit;
    for (int i = 0; i < 63; ++i) atLimit += "<array>";
    for (int i = 0; i < 63; ++i) atLimit += "</array>";
    // The substr drops the first "<array>" (7 characters) and the last "</array>" (8), leaving 62
    // arrays. With plist and dict around them the depth is 64, which is still accepted.
    EXPECT_NO_THROW(PropertyList::Parse(Plist("<dict><key>a</key>" + atLimit.substr(7, atLimit.size() - 15) + "</dict>")));
    for (int i = 0; i < 65; ++i) overLimit += "<a>";
    EXPECT_EQ(PropertyList::ReadMarkup(overLimit).depth, 65);
}

// Tags cut where the parser would cut them differently, or markup a property list never holds,
// are refused before the parser sees them: "<array a="/>">" looked empty to a reader that ends
// tags at the first '>', while the parser opened an array, so 200,000 of them went past the
// nesting limit and the parser crashed freeing them.
TEST(PropertyListTest, RefusesMarkupThatReadersCouldTakeApartDifferently) {
    std::string nested;
    for (int i = 0; i < 200000; ++i) nested += "<array a=\"/>\">";
    // Each entry can be cut in two ways or breaks the format. In the one starting with <?x, a
    // reader that respects quotes ends the instruction at the second "?>" and finds a plist, while
    // one that stops at the first "?>" finds only a comment.
    for (const std::string& bad : {
             Plist("<dict>" + nested + "</dict>"),
             Plist("<dict><key>a</key><array a=\"x\"></array></dict>"),
             std::string("<plist version=\"1.0\" x=\"a'b\"><dict/></plist>"),
             std::string("<plist version=1.0><dict/></plist>"),
             std::string("<plist version=\"1.0\"x=\"1\"><dict/></plist>"),
             std::string("<?x \"?><!--\"?><plist><dict/></plist>-->"),
             std::string("<!DOCTYPE plist '><plist><dict/></plist>'>"),
             std::string("<!DOCTYPE plist [<!ENTITY a \"b\">]><plist><dict/></plist>"),
             std::string("<!ELEMENT x><plist><dict/></plist>"),
             std::string("<plist><dict><!-- no end </dict></plist>"),
             std::string("<plist><dict>< key>a</key></dict></plist>"),
             std::string("<plist><dict></dict></plist></plist>"),
             std::string("<plist><dict/ ></plist>"),
             std::string("<plist><dict><key>a</key><string>x</string\0></dict></plist>", 60),
         }) {
        SCOPED_TRACE(bad.substr(0, 70));
        // ReadMarkup is asked directly as well, because a throw from Parse alone could also come
        // from the parser behind it.
        EXPECT_NE(PropertyList::ReadMarkup(bad).error, "");
        EXPECT_THROW(PropertyList::Parse(bad), FormatException);
    }
    // What the format and its writers use passes.
    EXPECT_EQ(PropertyList::ReadMarkup(Plist("<dict>\n\t<key>a&amp;b</key>\n\t<string><![CDATA[<x>]]> > ' \"</string>"
                                             "<key>e</key><dict/><!-- c --><key>d</key><array >\n</array></dict>"))
                  .error,
              "");
}

// An integer is a plain decimal number of 64 bits; the parser read "abc" as 0, "0x10" as 16,
// "5.0" as 5 and 99999999999999999999 as -1, and said nothing.
TEST(PropertyListTest, AnIntegerMustBeADecimalNumberInRange) {
    // Includes both ends of the signed 64-bit range. A comment may split the digits: "0" and "7"
    // join to 07, read as 7 below.
    for (const char* good : {"0", "-5", " 42\n", "9223372036854775807", "-9223372036854775808", "0<!-- x -->7"}) {
        SCOPED_TRACE(good);
        EXPECT_NO_THROW(PropertyList::Parse(Plist(std::string("<dict><key>n</key><integer>") + good + "</integer></dict>")));
    }
    EXPECT_EQ(PropertyList::Parse(Plist("<dict><key>n</key><integer>0<!-- x -->7</integer></dict>")).GetInteger("n"), 7);
    // "9223372036854775808" is one past the largest value. "&#53;" stands for the digit 5 but is
    // refused as written, and the message quotes it undecoded.
    for (const char* bad : {"abc", "0x10", "5.0", "99999999999999999999", "9223372036854775808", "+5", "1 2", "", "&#53;",
                            "-"}) {
        SCOPED_TRACE(bad);
        // Caught by hand, not with EXPECT_THROW, so that the message can be compared too.
        try {
            PropertyList::Parse(Plist(std::string("<dict><key>n</key><integer>") + bad + "</integer></dict>"));
            ADD_FAILURE() << "accepted";
        } catch (const FormatException& e) {
            EXPECT_EQ(std::string(e.what()), "plist: the integer \"" + std::string(bad) + "\" is not a decimal number of 64 bits");
        }
    }
    // A self-closed element has no text at all, unlike the empty text between two tags above.
    EXPECT_THROW(PropertyList::Parse(Plist("<dict><key>n</key><integer/></dict>")), FormatException);
}
