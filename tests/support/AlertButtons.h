#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The texts of an alert window's buttons, in the order the window shows them. */
inline juce::StringArray alertButtonTexts (const juce::AlertWindow& alert)
{
    juce::StringArray texts;

    for (auto* child : alert.getChildren())
        if (auto* button = dynamic_cast<juce::TextButton*> (child))
            texts.add (button->getButtonText());

    return texts;
}
