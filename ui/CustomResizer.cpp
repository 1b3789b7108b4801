#include "CustomResizer.h"

#include "ui/GlobalScale.h"

CustomResizer::CustomResizer (juce::Component& targetComponent, std::function<void (float)> scaleChangedHandler)
    : target (&targetComponent),
      onScaleChanged (std::move (scaleChangedHandler))
{
    setRepaintsOnMouseActivity (true);
    setMouseCursor (juce::MouseCursor::BottomRightCornerResizeCursor);
}

CustomResizer::~CustomResizer() = default;

void CustomResizer::mouseDown (const juce::MouseEvent&)
{
    if (auto* component = target.getComponent())
    {
        startScale = juce::Desktop::getInstance().getGlobalScaleFactor();
        startBounds = component->getBounds();
    }
}

void CustomResizer::mouseDrag (const juce::MouseEvent& e)
{
    if (target.getComponent() == nullptr)
        return;

    // The drag distance is in logical pixels of the zoom in force now; times that zoom it is
    // the physical distance, which is what the window's physical size grows by.
    const auto scale = juce::Desktop::getInstance().getGlobalScaleFactor();
    const auto dx = (float) e.getDistanceFromDragStartX();
    const auto dy = (float) e.getDistanceFromDragStartY();
    const auto width = (float) startBounds.getWidth();
    const auto height = (float) startBounds.getHeight();

    const auto scaleX = (startScale * width + dx * scale) / width;
    const auto scaleY = (startScale * height + dy * scale) / height;

    // The smaller of the two keeps the whole window inside the dragged rectangle.
    const auto newScale = juce::jlimit (Utils::minimumGlobalScale, Utils::maximumGlobalScale,
                                        juce::jmin (scaleY, scaleX));
    Utils::setGlobalScale (newScale);
}

void CustomResizer::mouseUp (const juce::MouseEvent&)
{
    if (onScaleChanged != nullptr)
        onScaleChanged (juce::Desktop::getInstance().getGlobalScaleFactor());
}

void CustomResizer::paint (juce::Graphics& g)
{
    getLookAndFeel().drawCornerResizer (g, getWidth(), getHeight(), isMouseOverOrDragging(), isMouseButtonDown());
}
