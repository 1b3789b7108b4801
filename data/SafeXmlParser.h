#pragma once

#include <juce_core/juce_core.h>

#include <memory>

namespace Utils
{
    /** Reads an XML document from outside into the framework's element tree, through
        expat rather than the framework's own parser, which can loop for ever or read past
        its buffer on damaged text and recurses once per level.

        Only well-formed documents are read. A document with a document type declaration
        (and so with entities of its own), nested deeper than `InputLimits::maximumDepth`,
        with more than `InputLimits::maximumItems` elements, attributes and texts, or
        larger than `InputLimits::maximumBytes` gives null. Texts made of blanks alone are
        left out, as the framework's parser leaves them out. */
    class SafeXmlParser
    {
    public:
        static std::unique_ptr<juce::XmlElement> parse (const void* data, size_t numBytes);
    };
}
