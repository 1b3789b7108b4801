#include "HostedPlugin.h"

namespace
{
    juce::VST3PluginFormat& format()
    {
        static juce::VST3PluginFormat vst3;
        return vst3;
    }
}

juce::File HostedPlugin::getBundle()
{
    return juce::File (KESTRUNE_VST3_BUNDLE);
}

juce::OwnedArray<juce::PluginDescription> HostedPlugin::describe()
{
    juce::OwnedArray<juce::PluginDescription> types;
    format().findAllTypesForFile (types, getBundle().getFullPathName());
    return types;
}

std::unique_ptr<juce::AudioPluginInstance> HostedPlugin::create (double sampleRate, int blockSize, juce::String* error)
{
    return createFrom (getBundle(), sampleRate, blockSize, error);
}

std::unique_ptr<juce::AudioPluginInstance> HostedPlugin::createFrom (const juce::File& bundle, double sampleRate,
                                                                     int blockSize, juce::String* error)
{
    juce::OwnedArray<juce::PluginDescription> types;
    format().findAllTypesForFile (types, bundle.getFullPathName());

    if (types.isEmpty())
    {
        if (error != nullptr)
            *error = "no plug-in found in " + bundle.getFullPathName();

        return {};
    }

    juce::String message;
    auto instance = format().createInstanceFromDescription (*types[0], sampleRate, blockSize, message);

    if (error != nullptr)
        *error = message;

    return instance;
}
