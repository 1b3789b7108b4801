#pragma once

#include <cstdint>
#include <string>

namespace Utils
{
    /** The replacement character that stands for a byte sequence that is no UTF-8. */
    constexpr std::uint32_t replacementCharacter = 0xfffd;

    /** Reads one character of UTF-8 text and moves `position` past it, never beyond `end`.
        A sequence that is no well-formed UTF-8 (a stray continuation byte, a sequence cut
        short, an overlong form, a surrogate, a value above U+10FFFF) gives
        `replacementCharacter` and is skipped as one maximal invalid part, so that every
        byte is looked at exactly once. `position` must be before `end`. */
    inline std::uint32_t readUtf8Character (const char*& position, const char* end) noexcept
    {
        const auto byteAt = [] (const char* p) { return (std::uint32_t) (unsigned char) *p; };
        const auto lead = byteAt (position++);

        if (lead < 0x80)
            return lead;

        int length = 0;
        std::uint32_t lowest = 0x80, highest = 0xbf;   // the range of the second byte
        std::uint32_t value = 0;

        if (lead >= 0xc2 && lead <= 0xdf)       { length = 2; value = lead & 0x1f; }
        else if (lead >= 0xe0 && lead <= 0xef)  { length = 3; value = lead & 0x0f;
                                                  if (lead == 0xe0) lowest = 0xa0;
                                                  if (lead == 0xed) highest = 0x9f; }
        else if (lead >= 0xf0 && lead <= 0xf4)  { length = 4; value = lead & 0x07;
                                                  if (lead == 0xf0) lowest = 0x90;
                                                  if (lead == 0xf4) highest = 0x8f; }
        else
            return replacementCharacter;

        for (int i = 1; i < length; ++i)
        {
            if (position == end)
                return replacementCharacter;

            const auto next = byteAt (position);

            if (next < (i == 1 ? lowest : 0x80u) || next > (i == 1 ? highest : 0xbfu))
                return replacementCharacter;

            value = (value << 6) | (next & 0x3f);
            ++position;
        }

        return value;
    }

    /** Appends one character to UTF-8 text. */
    inline void appendUtf8Character (std::string& text, std::uint32_t c)
    {
        if (c < 0x80)
        {
            text += (char) c;
        }
        else if (c < 0x800)
        {
            text += (char) (0xc0 | (c >> 6));
            text += (char) (0x80 | (c & 0x3f));
        }
        else if (c < 0x10000)
        {
            text += (char) (0xe0 | (c >> 12));
            text += (char) (0x80 | ((c >> 6) & 0x3f));
            text += (char) (0x80 | (c & 0x3f));
        }
        else
        {
            text += (char) (0xf0 | (c >> 18));
            text += (char) (0x80 | ((c >> 12) & 0x3f));
            text += (char) (0x80 | ((c >> 6) & 0x3f));
            text += (char) (0x80 | (c & 0x3f));
        }
    }

    /** The same text as well-formed UTF-8: every invalid sequence becomes U+FFFD. */
    inline std::string makeValidUtf8 (const char* data, size_t numBytes)
    {
        std::string result;
        result.reserve (numBytes);

        for (const char* p = data, *end = data + numBytes; p < end;)
            appendUtf8Character (result, readUtf8Character (p, end));

        return result;
    }
}
