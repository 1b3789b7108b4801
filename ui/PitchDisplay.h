#pragma once

#include "ui/DigitsLabel.h"

/**
    The small seven-segment window of a shifter module: the pitch as a frequency ratio (upper line,
    three decimals) and in cents (lower line). When inactive both lines show only their dim
    templates. It sizes itself to its background image, 164 x 80.
*/
class PitchDisplay : public juce::Component
{
public:
    PitchDisplay();
    ~PitchDisplay() override;

    /** Shows the ratio and the cents, or empty lines while inactive. */
    void setValues (float ratio, int cents);

    /** Whether setValues shows values; takes effect at the next setValues. */
    void setActive (bool shouldBeActive);

    void paint (juce::Graphics&) override;

private:
    juce::ImageComponent background;
    DigitsLabel ratioLabel;
    DigitsLabel centsLabel;
    const int ratioX = 30;
    const int ratioY = 8;
    const int lineGap = 6;
    bool active = true;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PitchDisplay)
};
