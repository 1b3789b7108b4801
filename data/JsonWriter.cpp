#include "JsonWriter.h"

#include "Utf8Decoding.h"

#include <cstring>

namespace
{
    constexpr int indentStep = 2;
    constexpr int maximumDecimalPlaces = 15;

    void writeNewLine (juce::OutputStream& out)
    {
        out << "\r\n";
    }

    void writeSpaces (juce::OutputStream& out, int count)
    {
        out.writeRepeatedByte (' ', (size_t) count);
    }

    void writeEscapedUnit (juce::OutputStream& out, std::uint32_t unit)
    {
        out << "\\u" << juce::String::toHexString ((int) unit).paddedLeft ('0', 4);
    }

    /** Removes the zeros after the last significant decimal, keeping one decimal. */
    juce::String trimTrailingZeros (const juce::String& fixed)
    {
        const auto point = fixed.indexOfChar ('.');

        if (point < 0)
            return fixed;

        auto end = fixed.length();

        while (end > point + 2 && fixed[end - 1] == '0')
            --end;

        return fixed.substring (0, end);
    }
}

namespace Utils
{
    void JsonWriter::write (juce::OutputStream& out, const juce::var& value)
    {
        writeValue (out, value, 0);
    }

    juce::String JsonWriter::toString (const juce::var& value)
    {
        juce::MemoryOutputStream out;
        write (out, value);
        return out.toUTF8();
    }

    juce::String JsonWriter::formatNumber (double number)
    {
        const auto magnitude = std::abs (number);

        // In exponent form (at most 1e-5, or a million and more) the framework's number
        // text is kept: 15 decimals of the mantissa, trailing zeros trimmed. Between them
        // every number gets exactly 15 decimals before trimming, whatever its magnitude
        // (the framework's own text gives fewer from 10 upwards, more below 1).
        if (magnitude >= 1.0e6 || magnitude <= 1.0e-5)
            return juce::var (number).toString();

        return trimTrailingZeros (juce::String (number, maximumDecimalPlaces));
    }

    void JsonWriter::writeValue (juce::OutputStream& out, const juce::var& value, int indent)
    {
        if (value.isString())
        {
            writeString (out, value.toString());
        }
        else if (value.isVoid())
        {
            out << "null";
        }
        else if (value.isUndefined())
        {
            out << "undefined";
        }
        else if (value.isBool())
        {
            out << (static_cast<bool> (value) ? "true" : "false");
        }
        else if (value.isDouble())
        {
            const auto number = static_cast<double> (value);

            if (std::isfinite (number))
                out << formatNumber (number);
            else
                out << "null";
        }
        else if (value.isArray())
        {
            writeArray (out, *value.getArray(), indent);
        }
        else if (auto* object = value.getDynamicObject())
        {
            writeObject (out, *object, indent);
        }
        else
        {
            // Whole numbers; methods and binary data have no JSON form.
            jassert (! (value.isObject() || value.isMethod() || value.isBinaryData()));
            out << value.toString();
        }
    }

    void JsonWriter::writeObject (juce::OutputStream& out, juce::DynamicObject& object, int indent)
    {
        const auto& properties = object.getProperties();

        out << '{';
        writeNewLine (out);

        for (int i = 0; i < properties.size(); ++i)
        {
            writeSpaces (out, indent + indentStep);
            writeString (out, properties.getName (i).toString());
            out << ": ";
            writeValue (out, properties.getValueAt (i), indent + indentStep);

            if (i < properties.size() - 1)
                out << ',';

            writeNewLine (out);
        }

        writeSpaces (out, indent);
        out << '}';
    }

    void JsonWriter::writeArray (juce::OutputStream& out, const juce::Array<juce::var>& array, int indent)
    {
        out << '[';

        if (! array.isEmpty())
        {
            writeNewLine (out);

            for (int i = 0; i < array.size(); ++i)
            {
                writeSpaces (out, indent + indentStep);
                writeValue (out, array.getReference (i), indent + indentStep);

                if (i < array.size() - 1)
                    out << ',';

                writeNewLine (out);
            }

            writeSpaces (out, indent);
        }

        out << ']';
    }

    void JsonWriter::writeString (juce::OutputStream& out, const juce::String& text)
    {
        out << '"';

        // Read byte by byte rather than through the string's own character iterator,
        // which steps past the end of a text whose last sequence is cut short.
        const auto* position = text.toRawUTF8();
        const auto* end = position + std::strlen (position);
        std::string character;

        while (position < end)
        {
            const auto c = readUtf8Character (position, end);

            switch (c)
            {
                case '\"': out << "\\\""; break;
                case '\\': out << "\\\\"; break;
                case '\b': out << "\\b"; break;
                case '\f': out << "\\f"; break;
                case '\t': out << "\\t"; break;
                case '\r': out << "\\r"; break;
                case '\n': out << "\\n"; break;

                default:
                    if (c < 32)
                    {
                        writeEscapedUnit (out, c);
                    }
                    else
                    {
                        // Written as UTF-8; an invalid sequence as U+FFFD.
                        character.clear();
                        appendUtf8Character (character, c);
                        out.write (character.data(), character.size());
                    }

                    break;
            }
        }

        out << '"';
    }
}
