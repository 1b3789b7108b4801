/*
 * Prepares the display, then runs either one named child entry or the whole test suite, and
 * returns its result as the exit code.
 */
#include "TestEnvironment.h"
#include "VirtualDisplay.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <cstring>

int main (int argc, char** argv)
{
    VirtualDisplay::prepareForWindows();

    // A child run (see TestEnvironment::ChildEntry) shares its parent's scratch folder.
    if (argc >= 3 && std::strcmp (argv[1], "--child") == 0)
    {
        juce::StringArray arguments;

        for (int i = 3; i < argc; ++i)
            arguments.add (argv[i]);

        juce::ScopedJuceInitialiser_GUI juceInitialiser;
        return TestEnvironment::runChildEntry (argv[2], arguments);
    }

    TestEnvironment::setUp();
    ::testing::InitGoogleTest (&argc, argv);

    int result = 0;
    {
        // JUCE starts after the variables point into the scratch folder and shuts down before that
        // folder is deleted.
        juce::ScopedJuceInitialiser_GUI juceInitialiser;
        result = RUN_ALL_TESTS();
    }

    TestEnvironment::tearDown();
    return result;
}
