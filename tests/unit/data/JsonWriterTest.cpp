#include "data/JsonWriter.h"

#include <gtest/gtest.h>

namespace
{
    std::string bytesOf (const juce::var& value)
    {
        juce::MemoryOutputStream out;
        Utils::JsonWriter::write (out, value);
        return std::string (static_cast<const char*> (out.getData()), out.getDataSize());
    }

    juce::var makeObject (std::initializer_list<std::pair<const char*, juce::var>> members)
    {
        auto* object = new juce::DynamicObject();

        for (const auto& [name, value] : members)
            object->setProperty (name, value);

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

    TEST_P (JsonNumberText, HasAtMostFifteenDecimals)
    {
        EXPECT_EQ (Utils::JsonWriter::formatNumber (GetParam().number), juce::String (GetParam().text));
        EXPECT_EQ (bytesOf (GetParam().number), GetParam().text);
    }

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
        NumberCase { 123456.78901234567, "123456.7890123457" },
        NumberCase { 1234567.8901234567, "1.234567890123457e6" },
        // Fractions: the framework would give 16 to 20 decimals, the writer 15.
        NumberCase { 0.1865303516387939, "0.186530351638794" },
        NumberCase { -0.9900000095367432, "-0.990000009536743" },
        NumberCase { 0.5, "0.5" },
        NumberCase { 0.012345678901234567, "0.012345678901235" },
        NumberCase { 0.000012345678901234567, "0.000012345678901" },
        NumberCase { 0.0000012345678901234567, "1.234567890123457e-6" },
        NumberCase { 0.9999999999999999, "1.0" }));

    TEST (JsonWriter, WritesNonFiniteNumbersAsNull)
    {
        EXPECT_EQ (bytesOf (std::numeric_limits<double>::infinity()), "null");
        EXPECT_EQ (bytesOf (std::numeric_limits<double>::quiet_NaN()), "null");
    }

    TEST (JsonWriter, WritesScalars)
    {
        EXPECT_EQ (bytesOf (juce::var()), "null");
        EXPECT_EQ (bytesOf (true), "true");
        EXPECT_EQ (bytesOf (false), "false");
        EXPECT_EQ (bytesOf (42), "42");
        EXPECT_EQ (bytesOf ((juce::int64) -5000000000), "-5000000000");
        EXPECT_EQ (bytesOf ("text"), "\"text\"");
    }

    //==============================================================================
    struct StringCase
    {
        const char* description;
        juce::String text;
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
        StringCase { "named controls", "\a\b\f\t\r\n", "\"\\a\\b\\f\\t\\r\\n\"" },
        StringCase { "other controls", juce::String::charToString (1) + juce::String::charToString (0x1f)
                                           + juce::String::charToString (0x7f),
                     "\"\\u0001\\u001f\\u007f\"" },
        StringCase { "latin letter", juce::String (juce::CharPointer_UTF8 ("Caf\xc3\xa9")), "\"Caf\xc3\xa9\"" },
        StringCase { "three-byte character", juce::String (juce::CharPointer_UTF8 ("\xe2\x82\xac")), "\"\xe2\x82\xac\"" },
        StringCase { "beyond the basic plane", juce::String (juce::CharPointer_UTF8 ("\xf0\x9d\x84\x9e")),
                     "\"\xf0\x9d\x84\x9e\"" },
        StringCase { "slash stays", "A/B test?", "\"A/B test?\"" }));

    //==============================================================================
    TEST (JsonWriter, LaysOutObjectsOverSeveralLines)
    {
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
        const auto value = makeObject ({ { "name", juce::String (juce::CharPointer_UTF8 ("Caf\xc3\xa9 \"x\"\n")) },
                                         { "pan", -0.7000000476837158 } });
        const auto parsed = juce::JSON::parse (Utils::JsonWriter::toString (value));

        EXPECT_EQ (parsed["name"].toString(), value["name"].toString());
        EXPECT_NEAR ((double) parsed["pan"], -0.7000000476837158, 1.0e-14);
        EXPECT_EQ ((float) (double) parsed["pan"], (float) -0.7000000476837158);
    }
}
