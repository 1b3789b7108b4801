#include "ui/RotaryKnobSlider.h"

#include "ui/PopupBubbleComponent.h"

#include <cmath>

RotaryKnobSlider::RotaryKnobSlider()
{
    setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
}

RotaryKnobSlider::~RotaryKnobSlider()
{
    hideBubble();
}

//==============================================================================
void RotaryKnobSlider::setFilmStrip (juce::Image strip)
{
    filmStrip = strip;
    setSize (filmStrip.getWidth(), filmStrip.getWidth());
}

//==============================================================================
void RotaryKnobSlider::showBubble()
{
    if (bubble != nullptr)
        return;

    // The bubble deletes itself through this knob when its fade ends; a safe pointer keeps that
    // call harmless should the knob already be gone.
    juce::Component::SafePointer<RotaryKnobSlider> self (this);
    bubble = std::make_unique<PopupBubbleComponent> (this, [self]
                                                     {
                                                         if (self != nullptr)
                                                             self->hideBubble();
                                                     });

    bubble->addToDesktop (juce::ComponentPeer::windowIsTemporary
                          | juce::ComponentPeer::windowIgnoresMouseClicks
                          | juce::ComponentPeer::windowIgnoresKeyPresses);
    updateBubble();
    bubble->setFadeTime (bubbleFadeMs);
    bubble->setVisible (true);
}

void RotaryKnobSlider::hideBubble()
{
    // Cleared before the delete, so nothing reached from the bubble's destructor sees it.
    {
        auto gone = std::move (bubble);
    }

    lastHideTime = juce::Time::getMillisecondCounterHiRes();
}

void RotaryKnobSlider::updateBubble()
{
    if (bubble != nullptr)
        bubble->updateText (getTextFromValue (getValue()));
}

//==============================================================================
void RotaryKnobSlider::mouseMove (const juce::MouseEvent&)
{
    const auto sinceLastBubble = juce::Time::getMillisecondCounterHiRes() - lastHideTime;

    if (sinceLastBubble > (double) reshowDelayMs && isMouseOver (true))
    {
        if (bubble == nullptr)
            showBubble();

        if (bubble != nullptr)
            bubble->hideAfter (hoverHoldMs);
    }
}

void RotaryKnobSlider::mouseExit (const juce::MouseEvent&)
{
    // The slider's own exit handling (its hover popup) is left out on purpose: the bubble replaces it.
    if (bubble != nullptr)
        bubble->hideAfter (releaseHoldMs);
}

void RotaryKnobSlider::mouseDown (const juce::MouseEvent& event)
{
    // The slider attachment makes a click with Alt return the knob to its default. On these knobs
    // Alt, like Ctrl, gives the absolute drag, and only a double-click returns to the default.
    setDoubleClickReturnValue (isDoubleClickReturnEnabled(), getDoubleClickReturnValue(), juce::ModifierKeys());

    juce::Slider::mouseDown (event);
    setMouseCursor (juce::MouseCursor::NoCursor);
    pressPosition = juce::Desktop::getMousePosition();

    if (isEnabled())
    {
        showBubble();

        if (bubble != nullptr)
            bubble->hold();
    }
}

void RotaryKnobSlider::mouseDrag (const juce::MouseEvent& event)
{
    if (isEnabled())
        juce::Slider::mouseDrag (event);

    updateBubble();
}

void RotaryKnobSlider::mouseUp (const juce::MouseEvent& event)
{
    juce::Slider::mouseUp (event);
    juce::Desktop::setMousePosition (pressPosition);
    setMouseCursor (juce::MouseCursor::NormalCursor);

    if (isEnabled() && bubble != nullptr)
        bubble->hideAfter (releaseHoldMs);
}

void RotaryKnobSlider::valueChanged()
{
    // Every change the slider announces (a drag, a double-click, the wheel, the host through the
    // attachment) reaches the bubble while one is shown.
    updateBubble();
}

//==============================================================================
void RotaryKnobSlider::paint (juce::Graphics& g)
{
    if (! filmStrip.isValid())
        return;

    const auto proportion = valueToProportionOfLength (getValue());
    const auto frame = (int) std::ceil (proportion * 127.0);
    const auto frameHeight = filmStrip.getHeight() / 128;
    const auto frameWidth = filmStrip.getWidth();
    const auto x = (getWidth() - frameWidth) / 2;
    const auto y = (getHeight() - frameHeight) / 2;

    g.drawImage (filmStrip, x, y, frameWidth, frameHeight, 0, frameHeight * frame, frameWidth, frameHeight, false);
}
