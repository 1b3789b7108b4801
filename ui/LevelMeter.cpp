#include "ui/LevelMeter.h"

#include <ImageData.h>

#include <cmath>

static constexpr int numLights = 6;
static constexpr int columnGap = 2;
static constexpr float bottomOfScaleDb = -48.0f;

LevelMeter::LevelMeter()
    : meterImage (juce::ImageCache::getFromMemory (ImageData::levelmeter_png, ImageData::levelmeter_pngSize))
{
}

LevelMeter::~LevelMeter() = default;

void LevelMeter::setLevels (float left, float right)
{
    leftLevel = left;
    rightLevel = right;
}

int LevelMeter::litLightsForLevel (float levelDb)
{
    // The red top light means "over": only a level above 0 dB lights it. Below that the five
    // others share the 48 dB under 0 dB in steps of 9.6 dB.
    if (levelDb > 0.0f)
        return numLights;

    const auto aboveBottom = juce::jmax (levelDb, bottomOfScaleDb) - bottomOfScaleDb;
    return (int) std::ceil (aboveBottom * (float) (numLights - 1) / -bottomOfScaleDb);
}

void LevelMeter::paint (juce::Graphics& g)
{
    if (! meterImage.isValid())
        return;

    // Opaque current colour, so the image parts are drawn at full opacity.
    g.setColour (juce::Colour (0xff0000ff));

    const auto lightSize = getHeight() / numLights;
    paintColumn (g, 0, leftLevel);
    paintColumn (g, lightSize + columnGap, rightLevel);
}

void LevelMeter::paintColumn (juce::Graphics& g, int x, float levelDb) const
{
    const auto lightSize = getHeight() / numLights;
    const auto halfWidth = meterImage.getWidth() / 2;
    const auto rowHeight = meterImage.getHeight() / numLights;
    const auto lit = litLightsForLevel (levelDb);
    const auto unlit = numLights - lit;

    if (unlit > 0)
        g.drawImage (meterImage, x, 0, lightSize, unlit * lightSize, 0, 0, halfWidth, unlit * rowHeight, false);

    g.drawImage (meterImage, x, unlit * lightSize, lightSize, lit * lightSize,
                 halfWidth, unlit * rowHeight, halfWidth, lit * rowHeight, false);
}
