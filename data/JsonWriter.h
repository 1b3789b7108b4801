#pragma once

#include <juce_core/juce_core.h>

namespace Utils
{
    /** The one JSON writer of the plug-in: the state block, the preset files and the
        settings file are all written through it, so they share one exact layout.

        The layout is the multi-line one: "{" and a line end, each member on a line
        of its own indented by two blanks per level as "name": value, a comma after
        every member but the last, a line end after each, then the closing brace at
        the indent of its opening line. Line ends are "\r\n". Numbers are written
        with at most 15 decimals (a whole number below a million keeps one decimal:
        "1500.0"). In strings the quote, the backslash and the control characters
        are escaped; every character beyond ASCII is written as plain UTF-8.

        JUCE 7's own writer escapes characters beyond ASCII as \u sequences and may
        write up to 20 decimals; this writer gives what JUCE 8's writer gives with
        its default options, so texts stay the same across framework versions. */
    class JsonWriter
    {
    public:
        /** Writes a value (an object, array, string, number, bool or null) to a stream,
            as UTF-8 without byte-order mark and without a terminating zero. */
        static void write (juce::OutputStream& out, const juce::var& value);

        /** The text that `write` gives for a value. */
        static juce::String toString (const juce::var& value);

        /** The text of a JSON number: at most 15 decimals, trailing zeros trimmed. */
        static juce::String formatNumber (double number);

    private:
        static void writeValue (juce::OutputStream&, const juce::var&, int indent);
        static void writeObject (juce::OutputStream&, juce::DynamicObject&, int indent);
        static void writeArray (juce::OutputStream&, const juce::Array<juce::var>&, int indent);
        static void writeString (juce::OutputStream&, const juce::String&);
    };
}
