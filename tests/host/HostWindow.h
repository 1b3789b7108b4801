#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

/** One instance's window in the host: the plug-in's view (the framework's hosted editor) in a
    desktop window at a place on the screen. Deleting it closes the window the way a host does, by
    deleting the editor, after which the framework's hosting removes the plug-in's view. */
class HostWindow
{
public:
    /** Opens the instance's editor at a screen position; getEditor() is null when it has none. */
    HostWindow (juce::AudioPluginInstance& instance, juce::Point<int> topLeft);
    ~HostWindow();

    juce::AudioProcessorEditor* getEditor() const noexcept  { return editor.get(); }

    /** Runs the message loop until the view has the editor's size at zoom 100 %, then gives the
        plug-in the time to map its own window; whether the view got that size. */
    bool waitUntilShown() const;

    /** Where the editor's top-left corner is on the screen. */
    juce::Point<int> getEditorOrigin() const;

private:
    juce::Component window;
    std::unique_ptr<juce::AudioProcessorEditor> editor;

    JUCE_DECLARE_NON_COPYABLE (HostWindow)
};
