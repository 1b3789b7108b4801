#include "ui/ToggleSwitchButtonContainer.h"

ToggleSwitchButtonContainer::ToggleSwitchButtonContainer()
    : label (juce::String())
{
    label.setImagePlacement (juce::RectanglePlacement::centred);
    addAndMakeVisible (button);
    addAndMakeVisible (label);
}

ToggleSwitchButtonContainer::~ToggleSwitchButtonContainer() = default;

void ToggleSwitchButtonContainer::addListener (juce::Button::Listener* listener)
{
    // The button's listener list adds a listener only once; null is refused here, where the
    // framework would assert.
    if (listener != nullptr)
        button.addListener (listener);
}

void ToggleSwitchButtonContainer::setLabelImage (juce::Image image, LabelPosition position)
{
    label.setImage (image, juce::RectanglePlacement::centred);
    label.setSize (image.getWidth(), image.getHeight());

    const auto lw = label.getWidth();
    const auto lh = label.getHeight();
    const auto bw = button.getWidth();
    const auto bh = button.getHeight();
    const auto width = juce::jmax (lw, bw);
    const auto height = juce::jmax (lh, bh);

    switch (position)
    {
        case above:
            button.setCentrePosition ((width + 1) / 2, lh + (bh + 1) / 2);
            label.setCentrePosition ((width + 1) / 2, (lh + 1) / 2);
            setSize (width, button.getBottom());
            break;

        case below:
            button.setCentrePosition ((width + 1) / 2, (bh + 1) / 2);
            label.setCentrePosition ((width + 1) / 2, button.getBottom() + (lh + 1) / 2);
            setSize (width, label.getBottom());
            break;

        case right:
            button.setCentrePosition ((bw + 1) / 2, (height + 1) / 2);
            label.setBounds (button.getRight(), (bh - lh) / 2, lw, lh);
            setSize (label.getRight(), height);
            break;

        case left:
            button.setCentrePosition (lw + (bw + 1) / 2, (height + 1) / 2);
            label.setBounds (button.getX() - lw, (bh - lh) / 2, lw, lh);
            setSize (button.getRight(), height);
            break;

        default:
            break;
    }
}

void ToggleSwitchButtonContainer::paint (juce::Graphics&)
{
}
