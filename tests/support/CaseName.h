#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <string>

/** A parameterised test's case name made from a text that describes the case. A test name holds
    only letters, digits and underscores: letters and digits are kept, a minus sign that starts a
    word reads "minus", and every other run of characters becomes one underscore ("-31.9 at 44.1
    kHz" gives "minus31_9_at_44_1_kHz").
*/
inline std::string caseName (const std::string& description)
{
    const auto isWordCharacter = [] (char c) { return std::isalnum (static_cast<unsigned char> (c)) != 0; };

    std::string name;
    auto pendingGap = false;

    for (size_t i = 0; i < description.size(); ++i)
    {
        const auto c = description[i];
        const auto startsWord = i == 0 || ! isWordCharacter (description[i - 1]);
        const auto minusSign = c == '-' && startsWord && i + 1 < description.size() && isWordCharacter (description[i + 1]);

        if (! isWordCharacter (c) && ! minusSign)
        {
            pendingGap = true;
            continue;
        }

        if (pendingGap && ! name.empty())
            name += '_';

        pendingGap = false;
        name += minusSign ? std::string ("minus") : std::string (1, c);
    }

    return name;
}

/** The name generator for a parameterised test whose parameter prints (PrintTo) as the text that
    describes its case. */
struct PrintedCaseName
{
    template <typename Parameter>
    std::string operator() (const ::testing::TestParamInfo<Parameter>& info) const
    {
        return caseName (::testing::PrintToString (info.param));
    }
};
