/*
 * Feeds generated and hand-written texts to the bounded JSON reader and the XML parser. The
 * builders size their text from the limit constants, so each limit is tested at its edge and one
 * past it, where the JSON reader has to return a void value. The XML results are compared with
 * those of JUCE's own parser.
 */
#include "data/BoundedInput.h"
#include "data/SafeXmlParser.h"

#include <gtest/gtest.h>

namespace
{
    juce::var parse (const std::string& text)
    {
        return Utils::parseJsonWithinLimits (text.data(), text.size());
    }

    // The outer object counts as one level, so depth 3 gives an object holding [[]]. The depth
    // must be at least 1.
    std::string nestedArrays (int depth)
    {
        return "{ \"a\": " + std::string ((size_t) depth - 1, '[') + std::string ((size_t) depth - 1, ']') + " }";
    }

    // Counts commas, not members: 2 separators give m0, m1 and m2.
    std::string membersSeparatedBy (int separators)
    {
        std::string text = "{ \"m0\": 0";

        for (int i = 1; i <= separators; ++i)
            text += ", \"m" + std::to_string (i) + "\": 0";

        return text + " }";
    }

    //==============================================================================
    TEST (BoundedInput, NestingUpToTheLimitIsReadAndOneLevelMoreIsNot)
    {
        EXPECT_TRUE (parse (nestedArrays (Utils::InputLimits::maximumDepth)).isObject());
        EXPECT_TRUE (parse (nestedArrays (Utils::InputLimits::maximumDepth + 1)).isVoid());
    }

    TEST (BoundedInput, MembersUpToTheLimitAreReadAndOneMoreIsNot)
    {
        // The limit applies to the separators, so maximumItems + 1 members still pass here.
        EXPECT_TRUE (parse (membersSeparatedBy (Utils::InputLimits::maximumItems)).isObject());
        EXPECT_TRUE (parse (membersSeparatedBy (Utils::InputLimits::maximumItems + 1)).isVoid());
    }

    TEST (BoundedInput, BracketsAndCommasInsideStringsDoNotCount)
    {
        // The escaped quote must not end the string, or the bracket after it would count as
        // nesting. The value's length is 1000 + 3000 + the quote + the last bracket = 4002.
        const auto text = "{ \"a\": \"" + std::string (1000, '[') + std::string (3000, ',') + "\\\"[\", \"b\": 1 }";
        const auto parsed = parse (text);

        ASSERT_TRUE (parsed.isObject());
        EXPECT_EQ (parsed["a"].toString().length(), 4002);
        EXPECT_EQ ((int) parsed["b"], 1);
    }

    struct TextCase
    {
        const char* description;
        std::string json;
        juce::String expected;
    };

    // GoogleTest finds this by its name and prints the description instead of the raw members.
    void PrintTo (const TextCase& c, std::ostream* os) { *os << c.description; }

    class BoundedJsonText : public ::testing::TestWithParam<TextCase> {};

    TEST_P (BoundedJsonText, IsReadAsValidText)
    {
        const auto parsed = parse (GetParam().json);
        ASSERT_TRUE (parsed.isObject());
        EXPECT_EQ (parsed["a"].toString(), GetParam().expected);
    }

    // An escaped zero turns into U+FFFD, but after an escaped backslash the same letters are plain
    // text. The cut-off UTF-8 sequence gives a single U+FFFD and must not swallow the closing
    // quote.
    INSTANTIATE_TEST_SUITE_P (Texts, BoundedJsonText, ::testing::Values (
        TextCase { "escaped zero", "{\"a\": \"x\\u0000y\"}", juce::String (juce::CharPointer_UTF8 ("x\xef\xbf\xbdy")) },
        TextCase { "escaped backslash before u0000", "{\"a\": \"x\\\\u0000\"}", "x\\u0000" },
        TextCase { "invalid UTF-8", "{\"a\": \"x\xe2\x82\"}", juce::String (juce::CharPointer_UTF8 ("x\xef\xbf\xbd")) },
        TextCase { "byte-order mark", "\xef\xbb\xbf{\"a\": \"b\"}", "b" },
        TextCase { "bell and delete as written before", "{\"a\": \"\\a\\u007f\"}",
                   juce::String::charToString (7) + juce::String::charToString (0x7f) }),
        [] (const auto& info) { auto name = std::string (info.param.description);
                                // GoogleTest accepts only letters, digits and underscores in these
                                // names, and they must be unique: "invalid UTF-8" becomes
                                // "invalid_UTF_8".
                                std::replace_if (name.begin(), name.end(), [] (char c) { return ! std::isalnum ((unsigned char) c); }, '_');
                                return name; });

    TEST (BoundedInput, Utf16WithAByteOrderMarkIsRead)
    {
        const juce::String text ("{\"a\": \"b\"}");
        juce::MemoryOutputStream out;
        // FF FE marks little-endian UTF-16, which is also the byte order that writeShort uses.
        out.writeByte ((char) 0xff);
        out.writeByte ((char) 0xfe);

        for (auto c : text)
            out.writeShort ((short) c);

        EXPECT_EQ (Utils::parseJsonWithinLimits (out.getData(), out.getDataSize())["a"].toString(), "b");
    }

    //==============================================================================
    TEST (SafeXmlParser, ReadsElementsAttributesAndTextsAsTheFrameworkDoes)
    {
        const std::string text = "<?xml version=\"1.0\"?>\n<A x=\"1\" y=\"&lt;&amp;\">\n  <B>one <![CDATA[two]]> &#x263a;</B>\n  <C/>\n</A>";
        const auto element = Utils::SafeXmlParser::parse (text.data(), text.size());

        ASSERT_NE (element, nullptr);
        EXPECT_EQ (element->toString (juce::XmlElement::TextFormat().singleLine().withoutHeader()),
                   juce::parseXML (juce::String (text))->toString (juce::XmlElement::TextFormat().singleLine().withoutHeader()));
        // The line breaks and indents between the elements do not count as text children, which
        // leaves B and C.
        EXPECT_EQ (element->getNumChildElements(), 2);
        EXPECT_EQ (element->getChildElement (0)->getAllSubText(), juce::String (juce::CharPointer_UTF8 ("one two \xe2\x98\xba")));
    }

    TEST (SafeXmlParser, KeepsManyChildrenInOrder)
    {
        std::string text = "<A>";

        for (int i = 0; i < 900; ++i)   // an element and an attribute each: within the limit
            text += "<B i=\"" + std::to_string (i) + "\"/>";

        // Without the end tag the result is null, not a tree of the children read so far.
        const auto element = Utils::SafeXmlParser::parse (text.data(), text.size());
        EXPECT_EQ (element, nullptr) << "not closed";

        text += "</A>";
        const auto closed = Utils::SafeXmlParser::parse (text.data(), text.size());
        ASSERT_NE (closed, nullptr);
        ASSERT_EQ (closed->getNumChildElements(), 900);

        for (int i = 0; i < 900; ++i)
            EXPECT_EQ (closed->getChildElement (i)->getIntAttribute ("i"), i);
    }
}
