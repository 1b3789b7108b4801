/*
 * Turns a block of XML bytes into an element tree by letting expat report starts, ends and text to
 * a builder on the stack. Static callbacks forward each event to the builder, which keeps a stack
 * of open elements and moves each finished one into its parent, or into the root when the stack
 * runs empty. Any broken limit or document type declaration sets one failure flag and stops the
 * parser, so the caller gets either the whole tree or null.
 */
#include "SafeXmlParser.h"

#include "BoundedInput.h"

#include <expat.h>

#include <vector>

namespace
{
    /** Builds the tree from expat's events. The children of an open element are kept
        aside and put in when it closes, front first, so that adding one costs the same
        however many there are (the framework's own append walks the whole list). */
    class TreeBuilder
    {
    public:
        explicit TreeBuilder (XML_Parser parserToStop) : parser (parserToStop) {}

        static void XMLCALL startElement (void* userData, const XML_Char* name, const XML_Char** attributes)
        {
            static_cast<TreeBuilder*> (userData)->open (name, attributes);
        }

        static void XMLCALL endElement (void* userData, const XML_Char*)
        {
            static_cast<TreeBuilder*> (userData)->close();
        }

        // Expat may hand over one run of text in several pieces, none of them zero-terminated, so
        // the pieces are gathered by length and converted only in keepText.
        static void XMLCALL characterData (void* userData, const XML_Char* text, int length)
        {
            auto& builder = *static_cast<TreeBuilder*> (userData);

            if (! builder.openElements.empty())
                builder.openElements.back().text.append (text, (size_t) length);
        }

        // Expat calls this before it reads the declaration's internal subset, so parsing stops
        // before any entity is declared.
        static void XMLCALL startDoctype (void* userData, const XML_Char*, const XML_Char*, const XML_Char*, int)
        {
            static_cast<TreeBuilder*> (userData)->refuse();
        }

        std::unique_ptr<juce::XmlElement> takeRoot() { return failed ? nullptr : std::move (root); }

        void refuse()
        {
            if (! failed)
            {
                failed = true;
                XML_StopParser (parser, XML_FALSE);
            }
        }

    private:
        struct OpenElement
        {
            std::unique_ptr<juce::XmlElement> element;
            std::vector<std::unique_ptr<juce::XmlElement>> children;
            std::string text;
        };

        bool countItems (int count)
        {
            items += count;

            // An element with two attributes and one text costs four items.
            if (items <= Utils::InputLimits::maximumItems)
                return true;

            refuse();
            return false;
        }

        void open (const XML_Char* name, const XML_Char** attributes)
        {
            // The new element is not on the stack yet, so a document may have exactly maximumDepth
            // elements open at once.
            if ((int) openElements.size() >= Utils::InputLimits::maximumDepth || ! countItems (1))
            {
                refuse();
                return;
            }

            // Text ahead of a child must become a child first, or mixed content would lose its
            // order: text x, element b, text y stays x, b, y.
            keepText();

            auto element = std::make_unique<juce::XmlElement> (juce::String::fromUTF8 (name));

            // Expat passes names and values alternately and ends the array with a null name, hence
            // the step of two.
            for (auto** attribute = attributes; *attribute != nullptr; attribute += 2)
            {
                if (! countItems (1))
                    return;

                element->setAttribute (juce::Identifier (juce::String::fromUTF8 (attribute[0])),
                                       juce::String::fromUTF8 (attribute[1]));
            }

            openElements.push_back ({ std::move (element), {}, {} });
        }

        void close()
        {
            // Expat can still deliver an end event after it has been stopped, for instance for an
            // empty element whose start was refused and never pushed.
            if (failed || openElements.empty())
                return;

            keepText();

            auto closing = std::move (openElements.back());
            openElements.pop_back();

            // Going backwards keeps the order: x, b, y are prepended as y, b, x. Each release
            // hands ownership to the closing element.
            for (auto child = closing.children.rbegin(); child != closing.children.rend(); ++child)
                closing.element->prependChildElement (child->release());

            if (openElements.empty())
                root = std::move (closing.element);
            else
                openElements.back().children.push_back (std::move (closing.element));
        }

        /** Turns the text gathered in the open element so far into a text child. */
        void keepText()
        {
            if (openElements.empty())
                return;

            auto& text = openElements.back().text;

            if (text.find_first_not_of (" \t\r\n") != std::string::npos && countItems (1))
                openElements.back().children.push_back (std::unique_ptr<juce::XmlElement> (
                    juce::XmlElement::createTextElement (juce::String::fromUTF8 (text.data(), (int) text.size()))));

            // Cleared even when nothing was kept, so that blanks before a child don't run into the
            // text after it.
            text.clear();
        }

        XML_Parser parser;
        std::vector<OpenElement> openElements;
        std::unique_ptr<juce::XmlElement> root;
        int items = 0;
        bool failed = false;
    };

    struct ParserDeleter
    {
        void operator() (XML_Parser parser) const { XML_ParserFree (parser); }
    };
}

namespace Utils
{
std::unique_ptr<juce::XmlElement> SafeXmlParser::parse (const void* data, size_t numBytes)
{
    // Checked before the size is narrowed to int for expat.
    if (data == nullptr || numBytes == 0 || numBytes > InputLimits::maximumBytes)
        return nullptr;

    const std::unique_ptr<std::remove_pointer_t<XML_Parser>, ParserDeleter> parser (XML_ParserCreate (nullptr));

    if (parser == nullptr)
        return nullptr;

    TreeBuilder builder (parser.get());
    XML_SetUserData (parser.get(), &builder);
    XML_SetElementHandler (parser.get(), TreeBuilder::startElement, TreeBuilder::endElement);
    XML_SetCharacterDataHandler (parser.get(), TreeBuilder::characterData);
    XML_SetStartDoctypeDeclHandler (parser.get(), TreeBuilder::startDoctype);

    // XML_TRUE marks this as the last piece, so a document cut short with elements still open is
    // an error. A stop from a callback also ends here.
    if (XML_Parse (parser.get(), static_cast<const char*> (data), (int) numBytes, XML_TRUE) != XML_STATUS_OK)
        return nullptr;

    return builder.takeRoot();
}
}
