#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

/** Loads the built Kestrune.vst3 bundle through JUCE's VST3 hosting, as a DAW does. */
class HostedPlugin
{
public:
    /** The bundle in the build tree. */
    static juce::File getBundle();

    /** The plug-in descriptions that the VST3 format finds in the bundle. */
    static juce::OwnedArray<juce::PluginDescription> describe();

    /** A new instance of the plug-in, or null with the host's error message. */
    static std::unique_ptr<juce::AudioPluginInstance> create (double sampleRate = 48000.0,
                                                              int blockSize = 512,
                                                              juce::String* error = nullptr);

    /** A new instance of the plug-in in another bundle, or null with the host's error message. */
    static std::unique_ptr<juce::AudioPluginInstance> createFrom (const juce::File& bundle,
                                                                  double sampleRate = 48000.0,
                                                                  int blockSize = 512,
                                                                  juce::String* error = nullptr);

    /** The plug-in's own JSON state block, taken out of the host's saved state: the host keeps
        the component's state as encoded binary inside its XML, and the plug-in's VST3 client
        wraps our JSON text in a frame of its own there. Empty when it is not found. */
    static juce::String getStateText (juce::AudioPluginInstance& instance);
};
