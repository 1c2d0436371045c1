/*
 * Checks how JsonUtility::FromJson fills C++ structs from JSON text. The structs in jsontest list
 * their members through the SM_JSON macros, and FromJson matches those names against the text. Two
 * kinds of trouble are kept apart: a value that does not fit its member leaves a default and still
 * gives a record, while text that cannot be parsed or is not an object gives no record and one
 * logged error.
 */
#include "engine/io/Json.h"

#include <gtest/gtest.h>

#include <limits>

#include "tests/device/LogRecorder.h"

namespace jsontest {

struct Localisation {
    std::string Variable;
    std::string Value;
    int Font = 0;
};
SM_JSON_RECORD(Localisation, Variable, Value, Font)

template <class T>
struct Wrapper {
    std::vector<T> list;
    // Inside the class, Wrapper means whichever Wrapper<T> is being compiled, so one line serves
    // every element type.
    SM_JSON_MEMBERS(Wrapper, list)
};

struct Inner {
    std::string name;
    double weight = 0;
};
SM_JSON_RECORD(Inner, name, weight)

struct Outer {
    // Not zero, like "kept" below, so a test can tell an untouched member from one set to 0 or
    // cleared.
    int count = 7;
    float ratio = 0;
    bool enabled = false;
    unsigned char small = 0;
    std::string title = "kept";
    Inner inner;
    std::vector<Inner> items;
    std::vector<int> numbers;
};
SM_JSON_RECORD(Outer, count, ratio, enabled, small, title, inner, items, numbers)

}  // namespace jsontest

namespace engine {
namespace {

using jsontest::Localisation;
using jsontest::Outer;
using jsontest::Wrapper;

TEST(JsonUtilityTest, MapsMembersByExactNameIgnoringExtras) {
    testing::LogRecorder log;
    auto list = JsonUtility::FromJson<Wrapper<Localisation>>(R"({
        "list": [
            {"Variable": "needExit", "Value": "Exit?", "Font": 40, "Comment": "extra members are ignored"},
            {"Variable": "LoadingText", "value": "wrong case is another member"},
            {"Value": "no key", "Font": 12}
        ],
        "version": 3
    })");
    ASSERT_TRUE(list.has_value());
    // ASSERT, since the elements are read by index below.
    ASSERT_EQ(list->list.size(), 3u);
    EXPECT_EQ(list->list[0].Variable, "needExit");
    EXPECT_EQ(list->list[0].Value, "Exit?");
    EXPECT_EQ(list->list[0].Font, 40);
    // A missing member reads as empty text or 0.
    EXPECT_EQ(list->list[1].Variable, "LoadingText");
    // "value" differs from "Value" only in case and must not fill it.
    EXPECT_EQ(list->list[1].Value, "");
    EXPECT_EQ(list->list[1].Font, 0);
    EXPECT_EQ(list->list[2].Variable, "");
    EXPECT_EQ(log.errors(), 0);
}

TEST(JsonUtilityTest, NestedRecordsListsAndIncompatibleValues) {
    auto outer = JsonUtility::FromJson<Outer>(R"({
        "count": "12", "ratio": 2, "enabled": true, "small": 300, "title": null,
        "inner": {"name": "a", "weight": 1.5},
        "items": [{"name": "b"}, 5, {"weight": 2}],
        "numbers": [1, "two", 3]
    })");
    ASSERT_TRUE(outer.has_value());
    EXPECT_EQ(outer->count, 7);       // a string is not an integer: the member keeps its value
    EXPECT_EQ(outer->ratio, 2.0f);    // an integer is a number
    EXPECT_TRUE(outer->enabled);
    // Cut to 8 bits, 300 would have come out as 44.
    EXPECT_EQ(outer->small, 0);       // out of the member's range
    EXPECT_EQ(outer->title, "kept");  // null is not a string
    EXPECT_EQ(outer->inner.name, "a");
    EXPECT_EQ(outer->inner.weight, 1.5);
    ASSERT_EQ(outer->items.size(), 3u);  // a wrong element stands as a default one, keeping places
    EXPECT_EQ(outer->items[0].name, "b");
    EXPECT_EQ(outer->items[1].name, "");
    EXPECT_EQ(outer->items[2].weight, 2.0);
    EXPECT_EQ(outer->numbers, (std::vector<int>{1, 0, 3}));

    auto wrongKinds = JsonUtility::FromJson<Outer>(R"({"count": 1.5, "enabled": 1, "inner": [], "items": {}})");
    // Values of the wrong kind do not fail the whole record: 1.5 is no integer, 1 is no bool and
    // {} is no list, so each member keeps its default.
    ASSERT_TRUE(wrongKinds.has_value());
    EXPECT_EQ(wrongKinds->count, 7);
    EXPECT_FALSE(wrongKinds->enabled);
    EXPECT_TRUE(wrongKinds->items.empty());

    // A number past a float's range is held at its largest (the conversion would be undefined).
    for (auto [text, ratio] : {std::pair{R"({"ratio": 1e39})", std::numeric_limits<float>::max()},
                               {R"({"ratio": -1e300})", -std::numeric_limits<float>::max()}}) {
        auto big = JsonUtility::FromJson<Outer>(text);
        ASSERT_TRUE(big.has_value());
        // 1e39 fits a double but is past the largest float, about 3.4e38.
        EXPECT_EQ(big->ratio, ratio) << text;
    }
}

TEST(JsonUtilityTest, TextThatIsNotAnObjectGivesOneErrorAndNothing) {
    struct Case {
        const char* text;
        const char* mentions;
    };
    const Case cases[] = {
        {"", "line 1"},
        {"{\"list\": [", "line 1"},
        {"{\n  \"a\": 1,\n  \"b\": tru }", "line 3"},
        {"[1, 2]", "array"},
        {"\"text\"", "string"},
        {"42", "number"},
        {"{} trailing", "line 1"},
        {"{\"list\": [{\"Font\": 1e400}]}", "1e400"},  // a number no double holds
    };
    for (const Case& c : cases) {
        testing::LogRecorder log;
        // The second argument names the source of the text and must appear in the message, so the
        // faulty file can be found.
        EXPECT_FALSE(JsonUtility::FromJson<Localisation>(c.text, "Localisation/English").has_value()) << c.text;
        ASSERT_EQ(log.errors(), 1) << c.text;
        EXPECT_NE(log.lastText().find(c.mentions), std::string::npos) << log.lastText();
        EXPECT_NE(log.lastText().find("Localisation/English"), std::string::npos) << log.lastText();
    }
}

TEST(JsonUtilityTest, ByteOrderMarkAndNlohmannGetWork) {
    // EF BB BF is the UTF-8 byte order mark that some editors put first; it is skipped, not
    // reported as a syntax error.
    auto record = JsonUtility::FromJson<Localisation>("\xEF\xBB\xBF{\"Variable\": \"k\"}");
    ASSERT_TRUE(record.has_value());
    EXPECT_EQ(record->Variable, "k");
    // The mapping is also what nlohmann's own get<T>() uses.
    auto viaGet = nlohmann::json::parse(R"({"Font": 9, "Extra": 1})").get<Localisation>();
    EXPECT_EQ(viaGet.Font, 9);
}

}  // namespace
}  // namespace engine
