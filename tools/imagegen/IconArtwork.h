#pragma once

#include <juce_graphics/juce_graphics.h>

/** The tool-bar icon strip: fifteen 30 x 30 white shapes on transparent, used as
    alpha masks by the tool-bar buttons. */
class IconArtwork
{
public:
    static constexpr int iconSize = 30;
    static constexpr int numIcons = 15;

    /** The shape of one icon, in a 30 x 30 box. */
    static juce::Path icon (int index);

    /** All fifteen icons stacked from the top, icon n at y = 30 n. */
    static juce::Image strip();
};
