#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

/** Helpers for the editor's component tests: the framework's mouse events aimed at a component,
    and children looked up by their stacking position. */
namespace EditorTestSupport
{
    /** A mouse event on `component` at `position` (its own coordinates) for a press that began at
        `downPosition`, from the framework's main mouse source. */
    inline juce::MouseEvent mouseEvent (juce::Component& component, juce::Point<float> position,
                                        juce::Point<float> downPosition, int numberOfClicks = 1,
                                        juce::ModifierKeys modifiers = juce::ModifierKeys::leftButtonModifier)
    {
        const auto now = juce::Time::getCurrentTime();
        return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), position, modifiers,
                                 juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                                 juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
                                 juce::MouseInputSource::defaultTiltY, &component, &component, now,
                                 downPosition, now, numberOfClicks, position != downPosition);
    }

    /** A press and release at the centre of `component`, as a click delivers them. */
    inline void click (juce::Component& component)
    {
        const auto centre = component.getLocalBounds().getCentre().toFloat();
        component.mouseDown (mouseEvent (component, centre, centre));
        component.mouseUp (mouseEvent (component, centre, centre, 1, {}));
    }

    /** A double click at the centre of `component`. */
    inline void doubleClick (juce::Component& component)
    {
        const auto centre = component.getLocalBounds().getCentre().toFloat();
        component.mouseDoubleClick (mouseEvent (component, centre, centre, 2));
    }

    /** The child at a stacking position (0 at the back), cast to its type; null when it has another. */
    template <typename Type>
    Type* child (juce::Component& parent, int index)
    {
        return dynamic_cast<Type*> (parent.getChildComponent (index));
    }

    /** The component drawn into an image at its own size (transforms of its parents left out). */
    inline juce::Image snapshot (juce::Component& component, float scale = 1.0f)
    {
        return component.createComponentSnapshot (component.getLocalBounds(), true, scale);
    }
}
