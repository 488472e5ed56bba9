/*
 * These tests pin down how JSON text becomes a Value and how a Value is written back. A refused
 * text shows up as kind null instead of an exception, so the refusal checks compare kind with
 * null. Reading is checked through get, asNumber and the public text, elements and members, while
 * writing is checked byte for byte against the expected string. The last test changes the locale
 * of the whole process and puts it back before it ends.
 */
#include "wire/Json.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <filesystem>

using norvex::veyra::json::Value;

TEST(JsonValue, ObjectSurroundedBySpaceIsReadButTrailingCharactersAreNot)
{
    // The text carries all four space characters of JSON: space, tab, line feed and carriage
    // return. The form feed further down is not one of them, so it counts as trailing text.
    const Value v = Value::parse(" \r\n\t{\"a\" : 1 , \"b\":[true,false,null]}\n ");
    ASSERT_EQ(v.kind, Value::object);
    EXPECT_EQ(v.get("a").asNumber(0), 1.0);
    EXPECT_EQ(v.get("b").elements.size(), 3u);
    EXPECT_EQ(Value::parse("{\"a\":1} x").kind, Value::null);
    EXPECT_EQ(Value::parse("{\"a\":1}\f").kind, Value::null);
    EXPECT_EQ(Value::parse("").kind, Value::null);
}

TEST(JsonValue, MembersAreWrittenInKeyOrderAndTheLastDuplicateWins)
{
    EXPECT_EQ(Value::parse("{\"b\":1,\"a\":2}").write(), "{\"a\":2,\"b\":1}");
    EXPECT_EQ(Value::parse("{\"a\":1,\"a\":\"two\"}").write(), "{\"a\":\"two\"}");
    Value request;
    request.set("type", "join");
    request.set("room", "r1");
    // An empty string is still a member and must appear in the output.
    request.set("password", "");
    EXPECT_EQ(request.write(), "{\"password\":\"\",\"room\":\"r1\",\"type\":\"join\"}");
    // Bytes above 0x7F sort after every ASCII byte, and a prefix sorts first.
    Value bytes;
    bytes.set("\xc3\xa9", 1);
    bytes.set("ab", 2);
    bytes.set("a", 3);
    EXPECT_EQ(bytes.write(), "{\"a\":3,\"ab\":2,\"\xc3\xa9\":1}");
}

TEST(JsonValue, GrammarTable)
{
    struct Case
    {
        const char* text;
        bool ok;
        // The number expected in the first array element; rows without elements leave it at 0 and
        // it is not compared.
        double first;
    };
    // The reader takes more than strict JSON: a leading plus, a bare decimal point and hexadecimal
    // are accepted, so [0x10] gives 16. A number too large for a double, such as 1e999, refuses
    // the whole text.
    const Case cases[] = {
        {"[1,]", false, 0},       {"{\"a\":1,}", false, 0}, {"{1:2}", false, 0},   {"[01x]", false, 0},
        {"[+1]", true, 1},        {"[.5]", true, 0.5},      {"[1e999]", false, 0}, {"[0x10]", true, 16},
        {"[-2.5e2]", true, -250}, {"[]", true, 0},          {"[tru]", false, 0},   {"[\"a]", false, 0},
        {"[\"\\x\"]", false, 0},  {"[nan]", false, 0},      {"[inf]", false, 0},   {"{}", true, 0},
    };
    for (const auto& c : cases)
    {
        const Value v = Value::parse(c.text);
        EXPECT_EQ(v.kind != Value::null, c.ok) << c.text;
        // The fallback -99 equals no expected number, so an element that is not a number fails the
        // comparison.
        if (c.ok && !v.elements.empty())
            EXPECT_EQ(v.elements[0].asNumber(-99), c.first) << c.text;
    }
}

TEST(JsonValue, EscapesAndSurrogatesBecomeUtf8)
{
    // The pair joins into one code point: 0x10000 + (0x3C << 10) + 0x3B8 = 0x1F3B8, which takes
    // four UTF-8 bytes. A high half without its low half refuses the text, as the next two checks
    // show.
    EXPECT_EQ(Value::parse("\"\\ud83c\\udfb8\"").text, "\xf0\x9f\x8e\xb8");
    EXPECT_EQ(Value::parse("\"\\ud83c\"").kind, Value::null);
    EXPECT_EQ(Value::parse("\"\\ud83cx\"").kind, Value::null);
    EXPECT_EQ(Value::parse("\"\\udc00\"").text, "\xed\xb0\x80");
    EXPECT_EQ(Value::parse("\"\\u00E9\\/\\b\\f\"").text, "\xc3\xa9/\b\f");
    const Value zero = Value::parse("\"a\\u0000b\"");
    // The explicit length 3 is needed because building the string from a plain literal would stop
    // at the zero byte.
    EXPECT_EQ(zero.text, std::string("a\0b", 3));
    EXPECT_EQ(Value::parse("\"a\tb\"").kind, Value::null) << "raw control bytes are refused";
}

TEST(JsonValue, StringsAreWrittenWithTheirEscapes)
{
    EXPECT_EQ(Value(std::string("\t\x01\xc3\xa9\x7f/\"\\\n\r\x08\x1f")).write(),
              "\"\\t\\u0001\xc3\xa9\x7f/\\\"\\\\\\n\\r\\u0008\\u001f\"");
}

TEST(JsonValue, NumbersAreWrittenAsIntegersOrNineDigits)
{
    // 999999999999999 is written in full, while 1e15 already takes the form with nine significant
    // digits. Negative zero loses its sign.
    const std::pair<double, const char*> cases[] = {
        {3.0, "3"},
        {0.5, "0.5"},
        {-0.0, "0"},
        {999999999999999.0, "999999999999999"},
        {1e15, "1e+15"},
        {1e20, "1e+20"},
        {-7.0, "-7"},
        {0.1, "0.1"},
        {1.0 / 3.0, "0.333333333"},
    };
    for (const auto& [x, expected] : cases)
        EXPECT_EQ(Value(x).write(), expected);
}

TEST(JsonValue, NestingStopsAtSixteenLevels)
{
    // With the outermost array at depth 0, the 1 stands at depth 16 here and at depth 17 in the
    // next string, which is refused.
    const std::string sixteen = std::string(16, '[') + "1" + std::string(16, ']');
    const std::string seventeen = std::string(17, '[') + "1" + std::string(17, ']');
    EXPECT_EQ(Value::parse(sixteen).kind, Value::array);
    EXPECT_EQ(Value::parse(seventeen).kind, Value::null);
    EXPECT_EQ(Value::parse(std::string(17, '[') + std::string(17, ']')).kind, Value::array)
        << "an empty array may stand at depth 16";
}

TEST(JsonValue, TextOfExactlyOneMebibyteIsReadAndOneByteMoreIsNot)
{
    // 1048574 letters and two quotes make 1048576 bytes.
    std::string text = "\"" + std::string(1048574, 'x') + "\"";
    ASSERT_EQ(text.size(), 1048576u);
    EXPECT_EQ(Value::parse(text).kind, Value::string);
    // The extra letter goes inside the quotes, so the text stays well formed and only its length
    // can cause the refusal.
    text.insert(1, "x");
    EXPECT_EQ(Value::parse(text).kind, Value::null);
}

TEST(JsonValue, LookupsOnAnythingButAnObjectGiveNull)
{
    const Value v = Value::parse("[1]");
    // A lookup that finds nothing gives a null value that can itself be searched, so chains need
    // no check at each step.
    EXPECT_EQ(v.get("room").get("members").kind, Value::null);
    EXPECT_EQ(Value::parse("{\"n\":\"5\"}").get("n").asNumber(7), 7.0)
        << "a member of the wrong kind is absent";
}

TEST(JsonValue, MovingLeavesTheSourceEmpty)
{
    Value a = Value::parse("{\"x\":[1,2]}");
    Value b = std::move(a);
    EXPECT_TRUE(a.members.empty());
    EXPECT_EQ(b.write(), "{\"x\":[1,2]}");
    Value c = b;
    c.set("y", true);
    EXPECT_EQ(b.write(), "{\"x\":[1,2]}") << "copies are deep";
}

// Guards against numbers read or written through the process locale (a decimal comma in German).
TEST(JsonValue, NumbersIgnoreTheProcessLocale)
{
    // The process id keeps test runs at the same time out of each other's folder.
    const auto dir = std::filesystem::temp_directory_path() / ("veyra-locale-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::string cmd =
        "localedef -i de_DE -f UTF-8 " + (dir / "de_DE.UTF-8").string() + " >/dev/null 2>&1";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << "the test makes its own German locale";
    ::setenv("LOCPATH", dir.c_str(), 1);
    ASSERT_NE(std::setlocale(LC_ALL, "de_DE.UTF-8"), nullptr);
    // A failed ASSERT returns from the test at once, so the clean-up sits in a destructor that
    // also runs then.
    struct Restore
    {
        std::filesystem::path dir;
        ~Restore()
        {
            std::setlocale(LC_ALL, "C");
            ::unsetenv("LOCPATH");
            std::filesystem::remove_all(dir);
        }
    } restore{dir};
    char probe[16];
    // Proves that the C library now prints a comma; otherwise the checks below could pass without
    // testing anything.
    std::snprintf(probe, sizeof(probe), "%.1f", 0.5);
    ASSERT_STREQ(probe, "0,5") << "the locale really has a decimal comma";

    EXPECT_EQ(Value(0.25).write(), "0.25");
    EXPECT_EQ(Value::parse("[2.5]").elements.at(0).asNumber(0), 2.5);
}
