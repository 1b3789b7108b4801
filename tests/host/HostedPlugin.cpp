/*
 * Finds the plug-in in a VST3 bundle, creates instances of it and digs its JSON text out of a
 * saved host state. The functions that scan or create share one format object, made on first use.
 */
#include "HostedPlugin.h"

#include <string>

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

    // This test protects types[0] below; when a bundle holds several types, the first is taken.
    if (types.isEmpty())
    {
        if (error != nullptr)
            *error = "no plug-in found in " + bundle.getFullPathName();

        return {};
    }

    juce::String message;
    auto instance = format().createInstanceFromDescription (*types[0], sampleRate, blockSize, message);

    // The caller's string is overwritten on success as well, so judge the result by the returned
    // pointer, not by old text in error.
    if (error != nullptr)
        *error = message;

    return instance;
}

juce::String HostedPlugin::getStateText (juce::AudioPluginInstance& instance)
{
    juce::MemoryBlock hostState;
    instance.getStateInformation (hostState);

    // The size is passed because the state is binary and may contain zero bytes. The search then
    // skips whatever precedes the XML.
    const std::string bytes (static_cast<const char*> (hostState.getData()), hostState.getSize());
    const auto xmlStart = bytes.find ("<?xml");

    if (xmlStart == std::string::npos)
        return {};

    const auto xml = juce::parseXML (juce::String (bytes.substr (xmlStart)));

    if (xml == nullptr || xml->getChildByName ("IComponent") == nullptr)
        return {};

    juce::MemoryBlock component;
    component.fromBase64Encoding (xml->getChildByName ("IComponent")->getAllSubText());

    const std::string chunk (static_cast<const char*> (component.getData()), component.getSize());
    const auto start = chunk.find ("{\r\n  \"presetName\"");
    // The first closing brace at the start of a line ends the block; indented braces of nested
    // objects don't match. If start was not found, this search finds nothing either.
    const auto end = chunk.find ("\r\n}", start);

    if (start == std::string::npos || end == std::string::npos)
        return {};

    // The 3 takes in the line break and the brace: with start 10 and end 100, 93 bytes are copied,
    // 10 to 102.
    return juce::String::fromUTF8 (chunk.data() + start, (int) (end + 3 - start));
}
