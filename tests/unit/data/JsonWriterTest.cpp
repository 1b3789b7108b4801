/*
 * Compares the text that Utils::JsonWriter produces byte by byte with expected JSON, covering
 * number format, escaping, damaged UTF-8 and layout. Most tests build a juce::var, often with
 * makeObject, and pass it to bytesOf, which runs the writer into a memory stream. Three tables
 * drive the number, string and invalid UTF-8 tests. Others parse the text again, or hold it
 * against the framework's own writer, to show that the values survive and where the two formats
 * agree.
 */
#include "data/JsonWriter.h"
#include "support/CaseName.h"

#include <gtest/gtest.h>

#include <iomanip>
#include <sstream>

namespace
{
    // Takes the bytes with their count from the stream, so nothing is converted or cut on the way
    // and a comparison also covers the line ends and a stray byte at the end.
    std::string bytesOf (const juce::var& value)
    {
        juce::MemoryOutputStream out;
        Utils::JsonWriter::write (out, value);
        return std::string (static_cast<const char*> (out.getData()), out.getDataSize());
    }

    // Builds an object whose members keep the order of the list, which the expected texts depend
    // on. A name given twice would end up as one member with the later value.
    juce::var makeObject (std::initializer_list<std::pair<const char*, juce::var>> members)
    {
        auto* object = new juce::DynamicObject();

        for (const auto& [name, value] : members)
            object->setProperty (name, value);

        // The var takes a counted reference to the new object and so becomes its owner; nothing
        // here may delete it.
        return juce::var (object);
    }

    //==============================================================================
    struct NumberCase
    {
        double number;
        const char* text;
    };

    void PrintTo (const NumberCase& c, std::ostream* os) { *os << c.text; }

    class JsonNumberText : public ::testing::TestWithParam<NumberCase> {};

    // Checks the number by itself and as a whole document, so that formatNumber and write cannot
    // drift apart.
    TEST_P (JsonNumberText, HasAtMostFifteenDecimals)
    {
        EXPECT_EQ (Utils::JsonWriter::formatNumber (GetParam().number), juce::String (GetParam().text));
        EXPECT_EQ (bytesOf (GetParam().number), GetParam().text);
    }

    // The pairs mark where the notation changes: 999999 is plain but 1234567.89... gets an
    // exponent, and 0.0000123... is plain but 0.00000123... gets one. With an exponent the fifteen
    // decimals count in the mantissa, as in 1.234567890123457e6. The last decimal is rounded, so
    // 0.1865303516387939 ends in 794, and 0.9999999999999999 carries over to 1.0.
    INSTANTIATE_TEST_SUITE_P (Numbers, JsonNumberText, ::testing::Values (
        NumberCase { 0.0, "0.0" },
        NumberCase { 1.0, "1.0" },
        NumberCase { -12.0, "-12.0" },
        NumberCase { 1500.0, "1500.0" },
        NumberCase { 20000.0, "20000.0" },
        NumberCase { 999999.0, "999999.0" },
        NumberCase { 1.0e7, "1.0e7" },
        NumberCase { 3.5, "3.5" },
        NumberCase { -4.5, "-4.5" },
        NumberCase { -3.09999942779541, "-3.09999942779541" },
        NumberCase { -5.399999618530273, "-5.399999618530273" },
        NumberCase { 123456.78901234567, "123456.789012345674564" },
        NumberCase { 1234567.8901234567, "1.234567890123457e6" },
        // Fractions: the framework would give 16 to 20 decimals, the writer 15.
        NumberCase { 0.1865303516387939, "0.186530351638794" },
        NumberCase { -0.9900000095367432, "-0.990000009536743" },
        NumberCase { 0.5, "0.5" },
        NumberCase { 0.012345678901234567, "0.012345678901235" },
        NumberCase { 0.000012345678901234567, "0.000012345678901" },
        NumberCase { 0.0000012345678901234567, "1.234567890123457e-6" },
        NumberCase { 0.9999999999999999, "1.0" },
        // Fifteen decimals at every magnitude, as JUCE 8 writes them; JUCE 7's number
        // text gives fewer from 10 upwards ("-12.30000019073486").
        NumberCase { (double) -12.3f, "-12.300000190734863" },
        NumberCase { (double) 21.3f, "21.299999237060547" },
        NumberCase { (double) -3.1f, "-3.099999904632568" },
        NumberCase { 123456.789, "123456.789000000004307" },
        NumberCase { 1.0e-7, "1.0e-7" },
        NumberCase { -0.0, "-0.0" }),
        [] (const auto& info)
        {
            // Named after the number rather than its text, which two numbers share ("1.0"): with 16
            // significant digits, and a whole number with ".0" as the writer gives it.
            std::ostringstream number;
            // The stream's default of six digits would print 0.9999999999999999 as 1 and give two
            // cases the same name, while test names within a suite must differ.
            number << std::setprecision (16) << info.param.number;
            const auto digits = number.str();
            // A stream prints 1500.0 as 1500, which gets the ending .0 here, whereas 3.5 or 1e-07
            // already has a point or an exponent and stays as it is.
            return caseName (digits.find_first_of (".e") == std::string::npos ? digits + ".0" : digits);
        });

    // Parameter values are single precision: 15 decimals give every float back exactly.
    TEST (JsonWriter, NumbersReadBackAsTheSameParameterValue)
    {
        for (const auto number : { 1500.0, (double) -12.3f, (double) 21.3f, (double) -3.1f, 1.0e-7, 123456.789, 0.0, -0.0 })
        {
            // The number goes into a one-element array because the framework's parser expects an
            // object or an array at the top level; [0] takes it out again.
            const auto parsed = (double) juce::JSON::parse ("[" + Utils::JsonWriter::formatNumber (number) + "]")[0];
            // Both sides are narrowed to float first, since fifteen decimals can lose the last
            // digit of a double.
            EXPECT_EQ ((float) parsed, (float) number) << number;
            // Zero and minus zero compare equal, so the check above would miss a lost sign.
            EXPECT_EQ (std::signbit (parsed), std::signbit (number)) << number;
        }
    }

    TEST (JsonWriter, WritesNonFiniteNumbersAsNull)
    {
        // JSON has no notation for infinity or NaN; a bare inf or nan would make the whole
        // document unreadable to a parser.
        EXPECT_EQ (bytesOf (std::numeric_limits<double>::infinity()), "null");
        EXPECT_EQ (bytesOf (std::numeric_limits<double>::quiet_NaN()), "null");
    }

    TEST (JsonWriter, WritesScalars)
    {
        EXPECT_EQ (bytesOf (juce::var()), "null");
        EXPECT_EQ (bytesOf (true), "true");
        EXPECT_EQ (bytesOf (false), "false");
        // An integer var is written without a decimal part, unlike the double 1.0, which keeps its
        // .0 and so stays a double when parsed.
        EXPECT_EQ (bytesOf (42), "42");
        // This value does not fit in 32 bits, so a writer that narrowed it to int would fail here.
        EXPECT_EQ (bytesOf ((juce::int64) -5000000000), "-5000000000");
        EXPECT_EQ (bytesOf ("text"), "\"text\"");
    }

    //==============================================================================
    struct StringCase
    {
        const char* description;
        juce::String text;
        // The expected bytes, including the quotes around the string.
        std::string json;
    };

    void PrintTo (const StringCase& c, std::ostream* os) { *os << c.description; }

    class JsonStringText : public ::testing::TestWithParam<StringCase> {};

    TEST_P (JsonStringText, EscapesOnlyWhatJsonNeeds)
    {
        EXPECT_EQ (bytesOf (GetParam().text), GetParam().json);
    }

    INSTANTIATE_TEST_SUITE_P (Strings, JsonStringText, ::testing::Values (
        StringCase { "plain", "Harmonizer - Fifth", "\"Harmonizer - Fifth\"" },
        StringCase { "quote and backslash", "a\"b\\c", "\"a\\\"b\\\\c\"" },
        StringCase { "named controls", "\b\f\t\r\n", "\"\\b\\f\\t\\r\\n\"" },
        StringCase { "bell as JUCE 8 writes it", "\a", "\"\\u0007\"" },
        StringCase { "other controls", juce::String::charToString (1) + juce::String::charToString (0x1f),
                     "\"\\u0001\\u001f\"" },
        StringCase { "delete stays itself", juce::String::charToString (0x7f), "\"\x7f\"" },
        StringCase { "latin letter", juce::String (juce::CharPointer_UTF8 ("Caf\xc3\xa9")), "\"Caf\xc3\xa9\"" },
        StringCase { "three-byte character", juce::String (juce::CharPointer_UTF8 ("\xe2\x82\xac")), "\"\xe2\x82\xac\"" },
        StringCase { "beyond the basic plane", juce::String (juce::CharPointer_UTF8 ("\xf0\x9d\x84\x9e")),
                     "\"\xf0\x9d\x84\x9e\"" },
        StringCase { "slash stays", "A/B test?", "\"A/B test?\"" }),
        PrintedCaseName());

    //==============================================================================
    // Texts whose bytes are no valid UTF-8, as a file name or a damaged settings file
    // can give them: each invalid sequence is written as U+FFFD, and nothing is read
    // beyond the text's end.
    struct InvalidUtf8Case
    {
        const char* description;
        std::string bytes;
        std::string json;
    };

    void PrintTo (const InvalidUtf8Case& c, std::ostream* os) { *os << c.description; }

    class JsonInvalidUtf8 : public ::testing::TestWithParam<InvalidUtf8Case> {};

    TEST_P (JsonInvalidUtf8, WritesReplacementCharacters)
    {
        // The bytes go into the string unchecked, as the framework does for file names.
        const auto text = juce::String (juce::CharPointer_UTF8 (GetParam().bytes.c_str()));
        // Makes sure that the damaged bytes are really in the string. Had they been altered on the
        // way in, the checks below would say nothing about the writer.
        ASSERT_EQ (std::string (text.toRawUTF8()), GetParam().bytes);

        const auto json = bytesOf (text);
        EXPECT_EQ (json, GetParam().json);
        // The output must be valid as a whole, whatever the input was; the size is passed so that
        // the check spans the complete text.
        EXPECT_TRUE (juce::CharPointer_UTF8::isValidString (json.c_str(), (int) json.size()));
    }

    // U+FFFD is the bytes ef bf bd. A sequence that starts correctly but is cut short counts as
    // one error, so e2 82 gives one replacement. Bytes that cannot form a character in that order
    // are replaced singly: c0 af gives two, ed a0 80 three and f4 90 80 80 four. A valid byte
    // after a broken lead is kept, as the bracket after c3 shows.
    INSTANTIATE_TEST_SUITE_P (Strings, JsonInvalidUtf8, ::testing::Values (
        InvalidUtf8Case { "cut short at the end", "ab\xe2\x82", "\"ab\xef\xbf\xbd\"" },
        InvalidUtf8Case { "four-byte lead at the end", "x\xf0", "\"x\xef\xbf\xbd\"" },
        InvalidUtf8Case { "stray continuation", "a\x80z", "\"a\xef\xbf\xbdz\"" },
        InvalidUtf8Case { "lead without continuation", "\xc3(", "\"\xef\xbf\xbd(\"" },
        InvalidUtf8Case { "overlong slash", "\xc0\xaf", "\"\xef\xbf\xbd\xef\xbf\xbd\"" },
        InvalidUtf8Case { "surrogate", "\xed\xa0\x80", "\"\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd\"" },
        InvalidUtf8Case { "beyond U+10FFFF", "\xf4\x90\x80\x80", "\"\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd\"" },
        InvalidUtf8Case { "valid around invalid", "\xc3\xa9\xff\xe2\x82\xac", "\"\xc3\xa9\xef\xbf\xbd\xe2\x82\xac\"" }),
        PrintedCaseName());

    // Member names need the same repair as values: one bad name would be enough to make the
    // document invalid UTF-8.
    TEST (JsonWriter, WritesAnInvalidMemberNameWithReplacementCharacters)
    {
        // The Ptr holds a reference of its own, and the var made from object.get() below adds
        // another, so the object outlives the temporary var.
        juce::DynamicObject::Ptr object = new juce::DynamicObject();
        object->setProperty (juce::String (juce::CharPointer_UTF8 ("k\xe2")), juce::String (juce::CharPointer_UTF8 ("v\xf0")));

        EXPECT_EQ (bytesOf (juce::var (object.get())), "{\r\n  \"k\xef\xbf\xbd\": \"v\xef\xbf\xbd\"\r\n}");
    }

    //==============================================================================
    TEST (JsonWriter, LaysOutObjectsOverSeveralLines)
    {
        // Lines end in CR LF on every platform, the indent is two spaces, and nothing follows the
        // closing brace.
        const auto value = makeObject ({ { "presetName", "default" },
                                         { "userPreset", false },
                                         { "delay1", 1500.0 } });

        EXPECT_EQ (bytesOf (value),
                   "{\r\n"
                   "  \"presetName\": \"default\",\r\n"
                   "  \"userPreset\": false,\r\n"
                   "  \"delay1\": 1500.0\r\n"
                   "}");
    }

    // Each level adds two spaces: the object inside the list has its brace at four and its member
    // at six. The empty cases differ, as an empty array stays on one line while an empty object
    // puts its closing brace on a line of its own.
    TEST (JsonWriter, IndentsNestedObjectsAndArrays)
    {
        juce::Array<juce::var> array { 1.5, "x", makeObject ({ { "k", juce::var() } }) };
        const auto value = makeObject ({ { "list", array },
                                         { "empty", juce::Array<juce::var>() },
                                         { "nothing", makeObject ({}) },
                                         { "inner", makeObject ({ { "a", 2.0 } }) } });

        EXPECT_EQ (bytesOf (value),
                   "{\r\n"
                   "  \"list\": [\r\n"
                   "    1.5,\r\n"
                   "    \"x\",\r\n"
                   "    {\r\n"
                   "      \"k\": null\r\n"
                   "    }\r\n"
                   "  ],\r\n"
                   "  \"empty\": [],\r\n"
                   "  \"nothing\": {\r\n"
                   "  },\r\n"
                   "  \"inner\": {\r\n"
                   "    \"a\": 2.0\r\n"
                   "  }\r\n"
                   "}");
    }

    TEST (JsonWriter, WritesMemberNamesBeyondAsciiAsUtf8)
    {
        juce::DynamicObject::Ptr object = new juce::DynamicObject();
        object->setProperty (juce::String (juce::CharPointer_UTF8 ("\xc3\xa9t\xc3\xa9")), 1.0);

        EXPECT_EQ (bytesOf (juce::var (object.get())), "{\r\n  \"\xc3\xa9t\xc3\xa9\": 1.0\r\n}");
    }

    // The values are chosen to stay inside the common ground of both writers; a fraction such as
    // 0.1865303516387939 would get a different number of decimals and break the comparison.
    TEST (JsonWriter, MatchesTheFrameworkWhereItsTextIsAlreadyTheSame)
    {
        // Pure ASCII and numbers from 1 up: JUCE 7's writer gives the same bytes.
        const auto value = makeObject ({ { "presetName", "Delay - Coliseum" },
                                         { "modifiedPreset", true },
                                         { "hicut1", 5979.0 },
                                         { "outLvl", -3.09999942779541 },
                                         { "nested", makeObject ({ { "list", juce::Array<juce::var> { 1.0, "a" } } }) },
                                         { "none", juce::var() } });

        EXPECT_EQ (juce::String (juce::CharPointer_UTF8 (bytesOf (value).c_str())), juce::JSON::toString (value));
    }

    TEST (JsonWriter, TextRoundTripsThroughTheParser)
    {
        // The name holds a quote and a line break, which must be escaped to parse at all, and an
        // accented letter, which must come back unescaped.
        const auto value = makeObject ({ { "name", juce::String (juce::CharPointer_UTF8 ("Caf\xc3\xa9 \"x\"\n")) },
                                         { "pan", -0.7000000476837158 } });
        const auto parsed = juce::JSON::parse (Utils::JsonWriter::toString (value));

        EXPECT_EQ (parsed["name"].toString(), value["name"].toString());
        // Rounding to fifteen decimals writes this number as -0.700000047683716, off by about
        // 2e-16, so the double is compared with a tolerance and the float below exactly.
        EXPECT_NEAR ((double) parsed["pan"], -0.7000000476837158, 1.0e-14);
        EXPECT_EQ ((float) (double) parsed["pan"], (float) -0.7000000476837158);
    }
}
