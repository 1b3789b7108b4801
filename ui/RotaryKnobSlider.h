#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class PopupBubbleComponent;

/**
    A rotary knob drawn from a vertical film strip of 128 square frames (frame 0 the minimum,
    frame 127 the maximum).

    While the mouse button is held the pointer is hidden, and on release it is put back where the
    press began, so a drag never leaves the pointer somewhere else on the screen. A value bubble
    (PopupBubbleComponent) shows the value text under the knob while it is pressed or hovered, and
    fades out by itself a little after the mouse lets go or leaves.
*/
class RotaryKnobSlider : public juce::Slider
{
public:
    RotaryKnobSlider();
    ~RotaryKnobSlider() override;

    //==============================================================================
    /** Sets the film strip and makes the knob a square of the strip's width, keeping its position
        (an empty image makes it 0 by 0). */
    void setFilmStrip (juce::Image strip);

    //==============================================================================
    /** Puts a value bubble on the desktop under the knob, unless one is shown already. */
    void showBubble();

    /** Deletes the bubble, if any; the bubble calls this itself when its fade ends. */
    void hideBubble();

    /** Gives the bubble, if any, the current value text (which also resizes and moves it). */
    void updateBubble();

    /** The bubble while one is shown, else null. */
    PopupBubbleComponent* getBubble() const noexcept { return bubble.get(); }

    //==============================================================================
    void mouseMove (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;

    /** Gives the bubble, if any, the new value's text. */
    void valueChanged() override;

private:
    juce::Image filmStrip;
    juce::Point<int> pressPosition;
    std::unique_ptr<PopupBubbleComponent> bubble;
    double lastHideTime = 0.0;

    const int hoverHoldMs = 2000;   ///< a bubble shown by hovering stays this long after the last movement
    const int releaseHoldMs = 100;  ///< and this long after a release or after the mouse leaves
    const int bubbleFadeMs = 250;   ///< then fades out over this time
    const int reshowDelayMs = 50;   ///< hovering shows no new bubble until this long after the last one went

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RotaryKnobSlider)
};
