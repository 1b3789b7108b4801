#pragma once

#include <juce_graphics/juce_graphics.h>

/**
    A contact sheet of the artwork for review: the main panel put together the way
    the editor lays it out, every image at its own size, and each knob strip at
    frames 0, 39, 64, 89 and 127 inside its rings; at the top, when given, the sheet of
    the editor's controls drawn by their own components (KestruneControlsSheet).
*/
class Gallery
{
public:
    /** Builds the sheet from the PNG files in imageFolder. */
    static juce::Image build (const juce::File& imageFolder, const juce::Image& controlsSheet = {});
};
