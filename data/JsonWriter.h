#pragma once

#include <juce_core/juce_core.h>

namespace Utils
{
    /** The one JSON writer of the plug-in: the state block, the preset files and the
        settings file are all written through it, so they share one exact layout.

        The layout is the multi-line one: "{" and a line end, each member on a line
        of its own indented by two blanks per level as "name": value, a comma after
        every member but the last, a line end after each, then the closing brace at
        the indent of its opening line. Line ends are "\r\n". Numbers of magnitude
        above 1e-5 and below a million are written with 15 decimals, trailing zeros
        trimmed down to one decimal ("1500.0", "-12.300000190734863"); others in the
        framework's exponent form ("1.0e-7"). In strings the quote and the backslash are
        escaped, backspace, form feed, tab, carriage return and line feed by their
        letters, every other character below U+0020 as \u00xx; every other character is
        written as plain UTF-8, a sequence in the text that is no valid UTF-8 as U+FFFD.

        JUCE 7's own writer escapes characters beyond ASCII as \u sequences and gives
        fewer decimals from 10 upwards; this writer gives what JUCE 8's writer gives with
        its default options, so texts stay the same across framework versions. */
    class JsonWriter
    {
    public:
        /** Writes a value (an object, array, string, number, bool or null) to a stream,
            as UTF-8 without byte-order mark and without a terminating zero. */
        static void write (juce::OutputStream& out, const juce::var& value);

        /** The text that `write` gives for a value. */
        static juce::String toString (const juce::var& value);

        /** The text of a finite JSON number, as described above. */
        static juce::String formatNumber (double number);

    private:
        static void writeValue (juce::OutputStream&, const juce::var&, int indent);
        static void writeObject (juce::OutputStream&, juce::DynamicObject&, int indent);
        static void writeArray (juce::OutputStream&, const juce::Array<juce::var>&, int indent);
        static void writeString (juce::OutputStream&, const juce::String&);
    };
}
