/*
 * Shows a text bubble below a target component and fades it out on a timer. The owner calls
 * updateText for text and position, hold to keep the bubble up, and hideAfter to start a countdown
 * in holdMs. timerCallback runs that countdown, then lowers alpha until it calls onHidden. Both
 * paint methods read the same alpha, where a negative value means no fade is running and counts as
 * opaque.
 */
#include "ui/PopupBubbleComponent.h"

#include "ui/MainLookAndFeel.h"

#include <cmath>

static constexpr juce::uint32 bubbleBackgroundColour = MainLookAndFeel::darkTextColour;
static constexpr juce::uint32 bubbleOutlineColour = MainLookAndFeel::greyOutlineColour;
static constexpr juce::uint32 bubbleTextColour = MainLookAndFeel::lightTextColour;

static constexpr float backgroundOpacity = 0.8f;
static constexpr float cornerSize = 4.0f;
static constexpr int gapUnderTarget = 4;
static constexpr int horizontalPadding = 18;
static constexpr float heightPerFontHeight = 1.5f;

/** The slider pop-up font of the target's look-and-feel; a target that is no slider gets the
    framework's default font. */
static juce::Font popupFontFor (juce::Component& target)
{
    if (auto* slider = dynamic_cast<juce::Slider*> (&target))
        return target.getLookAndFeel().getSliderPopupFont (*slider);

    return {};
}

// The target must not be null, as it is dereferenced for its font at once. Only a raw pointer is
// kept and updateText uses it again, so the target has to outlive those calls.
PopupBubbleComponent::PopupBubbleComponent (juce::Component* targetComponent, std::function<void()> onHiddenCallback)
    : target (targetComponent),
      font (popupFontFor (*targetComponent)),
      onHidden (std::move (onHiddenCallback))
{
    // The bubble lives on the desktop, outside the editor's transforms, so its text is scaled here
    // to match the size the knob is shown at.
    scale = juce::Component::getApproximateScaleFactorForComponent (target->getParentComponent());
    font.setHeight (font.getHeight() * scale);

    setAlwaysOnTop (true);
    setLookAndFeel (&target->getLookAndFeel());
    startTimer (timerPeriodMs);
}

PopupBubbleComponent::~PopupBubbleComponent()
{
    // Drops the look-and-feel borrowed from the target before the base classes are destroyed.
    setLookAndFeel (nullptr);
}

//==============================================================================
void PopupBubbleComponent::updateText (const juce::String& newText)
{
    text = newText;

    // Screen bounds are taken back through the bubble's own transform, because setBounds works in
    // coordinates to which that transform is still applied.
    const auto targetArea = target->getScreenBounds().transformedBy (getTransform().inverted());

    auto width = 150;
    auto height = 30;
    // Replaces both starting sizes with ones measured from the text, which must therefore already
    // be stored.
    getContentSize (width, height);
    contentArea = { 0, 0, width, height };

    // Centres on the target: with x 100, width 60 and a bubble 80 wide, the left edge is 100 + 30
    // - 40 = 90.
    setBounds (targetArea.getX() + targetArea.getWidth() / 2 - width / 2,
               targetArea.getBottom() + gapUnderTarget,
               width,
               height);
    repaint();
}

void PopupBubbleComponent::hold()
{
    // Cancels a running fade as well as a pending countdown.
    alpha = -1.0f;
    holdMs = 0;
    repaint();
}

void PopupBubbleComponent::hideAfter (int milliseconds)
{
    holdMs = milliseconds;
}

void PopupBubbleComponent::setFadeTime (int milliseconds)
{
    fadeMs = milliseconds;
}

//==============================================================================
void PopupBubbleComponent::timerCallback()
{
    if (holdMs > 0)
    {
        // Time is counted in whole ticks, so a hold of 100 ms ends on the fourth one (67, 34, 1,
        // -32).
        holdMs -= timerPeriodMs;

        if (holdMs <= 0)
        {
            alpha = 1.0f;
            holdMs = 0;
            // Leaves the first fade step to the next tick.
            return;
        }
    }

    if (alpha >= 0.0f)
    {
        // With the default 200 ms each tick takes off 0.165, so the seventh step passes zero and
        // ends the fade.
        alpha -= (float) timerPeriodMs / (float) fadeMs;

        if (alpha <= 0.0f)
        {
            // The owner deletes this bubble inside the call, so the callback runs from a copy on
            // the stack and nothing here is touched afterwards.
            if (auto callback = onHidden)
                callback();

            return;
        }

        repaint();
    }
}

//==============================================================================
void PopupBubbleComponent::paint (juce::Graphics& g)
{
    const auto opacity = alpha >= 0.0f ? alpha : 1.0f;
    const auto bounds = getLocalBounds().toFloat();

    g.setColour (juce::Colour (bubbleBackgroundColour).withAlpha (opacity * backgroundOpacity));
    g.fillRoundedRectangle (bounds, cornerSize);

    g.setColour (juce::Colour (bubbleOutlineColour).withAlpha (opacity));
    g.drawRoundedRectangle (bounds, cornerSize, 1.0f);

    // The clip is set before the origin moves, because contentArea is in the bubble's own
    // coordinates.
    g.reduceClipRegion (contentArea);
    g.setOrigin (contentArea.getPosition());
    paintContent (g, contentArea.getWidth(), contentArea.getHeight());
}

void PopupBubbleComponent::getContentSize (int& width, int& height)
{
    // Rounded up so that the text is not cut by a fraction of a pixel; the font already carries
    // the display scale, while the padding is a fixed number of pixels.
    width = (int) std::ceil (font.getStringWidthFloat (text)) + horizontalPadding;
    height = (int) (font.getHeight() * heightPerFontHeight);
}

void PopupBubbleComponent::paintContent (juce::Graphics& g, int width, int height)
{
    const auto opacity = alpha >= 0.0f ? alpha : 1.0f;

    g.setFont (font);
    g.setColour (juce::Colour (bubbleTextColour).withAlpha (opacity));
    g.drawFittedText (text, 0, 0, width, height, juce::Justification::centred, 1, 0.0f);
}
