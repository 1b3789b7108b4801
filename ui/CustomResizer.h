#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/**
    The grip in the editor's bottom-right corner. It looks like a window-corner resizer, but
    a drag changes the user zoom (the framework's process-wide desktop scale factor, within
    0.75 to 1.5) instead of the window's size; the window's physical size follows the zoom.
    On mouse up it hands the zoom in force to its owner, which stores it.
*/
class CustomResizer : public juce::Component
{
public:
    /** `targetComponent` is the component whose size a drag is measured against (the
        editor); `onScaleChanged` receives the zoom on every mouse up. */
    CustomResizer (juce::Component& targetComponent, std::function<void (float)> onScaleChanged);
    ~CustomResizer() override;

    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;

private:
    juce::Component::SafePointer<juce::Component> target;
    juce::Rectangle<int> startBounds;
    float startScale = 1.0f;
    std::function<void (float)> onScaleChanged;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CustomResizer)
};
