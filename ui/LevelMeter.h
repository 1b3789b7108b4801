#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/**
    A stereo level meter: two columns of six lights (from the top red, two yellow, three green),
    left level on the left. Each light is a square of one sixth of the component's height, and
    the columns are 2 pixels apart. The lights come on from the bottom at about -38.4, -28.8,
    -19.2, -9.6 and 0 dB; the red one only above 0 dB.

    Its owner gives it bounds and repaints it after setLevels.
*/
class LevelMeter : public juce::Component
{
public:
    LevelMeter();
    ~LevelMeter() override;

    /** The two levels in dB; does not repaint. */
    void setLevels (float left, float right);

    /** How many lights a level in dB lights, 0 to 6. */
    static int litLightsForLevel (float levelDb);

    void paint (juce::Graphics&) override;

private:
    void paintColumn (juce::Graphics&, int x, float levelDb) const;

    juce::Image meterImage;
    float leftLevel = -60.0f;
    float rightLevel = -60.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LevelMeter)
};
