#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/**
    The small dark label with a knob's value text that sits 4 pixels under the knob, on the desktop
    as a window of its own so that it can reach past the editor's edges.

    It is held fully opaque until told how long to stay (hideAfter), then fades out over the fade
    time and calls onHidden, in which its owner deletes it. A 33 ms timer drives the countdown and
    the fade for the bubble's whole life.
*/
class PopupBubbleComponent : public juce::BubbleComponent,
                             private juce::Timer
{
public:
    /** A bubble for the target's value; `onHiddenCallback` is called once the fade has ended. */
    PopupBubbleComponent (juce::Component* targetComponent, std::function<void()> onHiddenCallback);
    ~PopupBubbleComponent() override;

    //==============================================================================
    /** Sets the text, sizes the bubble to it and centres it under the target. */
    void updateText (const juce::String& newText);

    /** Fully opaque, no fade and no time limit, until hideAfter. */
    void hold();

    /** Starts the fade after this many milliseconds (a fade already running goes on). */
    void hideAfter (int milliseconds);

    /** The fade's duration in milliseconds. */
    void setFadeTime (int milliseconds);

    //==============================================================================
    /** The text shown. */
    const juce::String& getText() const noexcept { return text; }

    /** The opacity while fading (1 down to 0), or -1 while not fading. */
    float getAlpha() const noexcept { return alpha; }

    /** What is left of the hold time in milliseconds; 0 means no limit or no countdown. */
    int getHoldTime() const noexcept { return holdMs; }

    /** One tick of the fade timer, as the timer gives it every 33 ms. */
    void timerCallback() override;

    //==============================================================================
    void paint (juce::Graphics&) override;
    void getContentSize (int& width, int& height) override;
    void paintContent (juce::Graphics&, int width, int height) override;

private:
    static constexpr int timerPeriodMs = 33;

    juce::Component* target;
    juce::Font font;
    juce::String text;
    juce::Rectangle<int> contentArea;
    float scale = 1.0f;
    int fadeMs = 200;
    float alpha = -1.0f;
    int holdMs = 0;
    std::function<void()> onHidden;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PopupBubbleComponent)
};
