#pragma once

#include <juce_graphics/juce_graphics.h>

#include <functional>
#include <vector>

/** Every image the editor uses, by file name, with the function that draws it. */
class ImageCatalogue
{
public:
    struct Entry
    {
        juce::String fileName;
        std::function<juce::Image()> draw;
    };

    static std::vector<Entry> entries();

    /** Draws the named image, or returns an invalid image for an unknown name. */
    static juce::Image draw (const juce::String& fileName);
};
