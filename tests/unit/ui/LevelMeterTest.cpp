#include "ui/LevelMeter.h"

#include <ImageData.h>
#include <gtest/gtest.h>

#include <string>

struct LightsCase
{
    std::string name;
    float levelDb;
    int lit;
};

static void PrintTo (const LightsCase& c, std::ostream* os) { *os << c.name; }

class LevelMeterLights : public ::testing::TestWithParam<LightsCase> {};

TEST_P (LevelMeterLights, LightFromTheBottom)
{
    EXPECT_EQ (LevelMeter::litLightsForLevel (GetParam().levelDb), GetParam().lit);
}

INSTANTIATE_TEST_SUITE_P (Levels, LevelMeterLights,
    ::testing::Values (LightsCase { "Silence", -60.0f, 0 },
                       LightsCase { "BottomOfTheScale", -48.0f, 0 },
                       LightsCase { "OneDbAboveTheBottom", -47.0f, 1 },
                       LightsCase { "BelowSecondStep", -39.0f, 1 },
                       LightsCase { "AboveSecondStep", -38.0f, 2 },
                       LightsCase { "BelowThirdStep", -29.0f, 2 },
                       LightsCase { "AboveThirdStep", -28.0f, 3 },
                       LightsCase { "BelowFourthStep", -20.0f, 3 },
                       LightsCase { "AboveFourthStep", -19.0f, 4 },
                       LightsCase { "BelowFifthStep", -10.0f, 4 },
                       LightsCase { "AboveFifthStep", -9.0f, 5 },
                       LightsCase { "ZeroDb", 0.0f, 5 },
                       LightsCase { "JustOver", 0.1f, 6 },
                       LightsCase { "FarOver", 12.0f, 6 }),
    [] (const auto& info) { return info.param.name; });

//==============================================================================
// The meter drawn at the image's own light size (90 pixels high: 15-pixel lights), so each drawn
// light is an exact copy of a cell of the meter image.
class LevelMeterPaint : public ::testing::Test
{
protected:
    static constexpr int light = 15;

    juce::Image draw (float left, float right, int height = 90)
    {
        meter.setBounds (0, 0, 2 * (height / 6) + 2, height);
        meter.setLevels (left, right);
        return meter.createComponentSnapshot (meter.getLocalBounds(), false);
    }

    /** Whether the light in row `row` of the column at `x` shows the lit (or unlit) cell. */
    static ::testing::AssertionResult showsCell (const juce::Image& drawn, int x, int row, bool lit)
    {
        const auto cells = juce::ImageCache::getFromMemory (ImageData::levelmeter_png, ImageData::levelmeter_pngSize);

        for (auto dy = 0; dy < light; ++dy)
            for (auto dx = 0; dx < light; ++dx)
            {
                const auto expected = cells.getPixelAt ((lit ? light : 0) + dx, row * light + dy);
                const auto actual = drawn.getPixelAt (x + dx, row * light + dy);

                if (std::abs ((int) expected.getAlpha() - (int) actual.getAlpha()) > 1
                    || (expected.getAlpha() > 8 && std::abs ((int) expected.getRed() - (int) actual.getRed()) > 2))
                    return ::testing::AssertionFailure() << "row " << row << " at x " << x << " is not "
                                                         << (lit ? "lit" : "unlit") << " at (" << dx << ", " << dy << ")";
            }

        return ::testing::AssertionSuccess();
    }

    static ::testing::AssertionResult showsLit (const juce::Image& drawn, int x, int litCount)
    {
        for (auto row = 0; row < 6; ++row)
            if (auto result = showsCell (drawn, x, row, row >= 6 - litCount); ! result)
                return result;

        return ::testing::AssertionSuccess();
    }

    LevelMeter meter;
};

TEST_F (LevelMeterPaint, StartsWithEveryLightOff)
{
    meter.setBounds (0, 0, 32, 90);
    const auto drawn = meter.createComponentSnapshot (meter.getLocalBounds(), false);

    EXPECT_TRUE (showsLit (drawn, 0, 0));
    EXPECT_TRUE (showsLit (drawn, 17, 0));
}

TEST_F (LevelMeterPaint, DrawsEachColumnFromItsOwnLevel)
{
    for (const auto [left, right, litLeft, litRight] : { std::tuple { 0.0f, 0.1f, 5, 6 },
                                                         std::tuple { -47.0f, -48.0f, 1, 0 },
                                                         std::tuple { 0.1f, -60.0f, 6, 0 },
                                                         std::tuple { -15.0f, -30.0f, 4, 2 } })
    {
        const auto drawn = draw (left, right);
        EXPECT_TRUE (showsLit (drawn, 0, litLeft)) << left << " dB on the left";
        EXPECT_TRUE (showsLit (drawn, light + 2, litRight)) << right << " dB on the right";
    }
}

TEST_F (LevelMeterPaint, ColumnsAreASixthOfTheHeightWideAndTwoPixelsApart)
{
    const auto drawn = draw (0.1f, 0.1f, 60); // 10-pixel lights

    const auto litColumnAt = [&drawn] (int x)
    {
        for (auto y = 0; y < 60; ++y)
            if (drawn.getPixelAt (x, y).getAlpha() > 0)
                return true;

        return false;
    };

    EXPECT_TRUE (litColumnAt (0));
    EXPECT_TRUE (litColumnAt (9));
    EXPECT_FALSE (litColumnAt (10)) << "the gap";
    EXPECT_FALSE (litColumnAt (11)) << "the gap";
    EXPECT_TRUE (litColumnAt (12));
    EXPECT_TRUE (litColumnAt (21));
}
