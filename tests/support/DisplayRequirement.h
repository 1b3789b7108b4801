#pragma once

#include "support/VirtualDisplay.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

/** Whether the framework sees a display to put windows on. */
inline bool isDisplayAvailable()
{
    return juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() != nullptr;
}

/** For tests that need a display, at the start of a fixture's SetUp or of a test body: without a
    display the test is skipped, except under the project's test command, which always gives the
    tests one (VirtualDisplay::isRequired): there a missing display fails the test, so that a broken
    virtual display cannot pass as a run of skipped tests.
*/
#define SKIP_OR_FAIL_WITHOUT_DISPLAY()                                                                \
    do                                                                                                \
    {                                                                                                 \
        if (! isDisplayAvailable())                                                                   \
        {                                                                                             \
            if (VirtualDisplay::isRequired())                                                         \
                FAIL() << "no display, although the test command gives the tests one (xvfb-run)";     \
                                                                                                      \
            GTEST_SKIP() << "no display";                                                             \
        }                                                                                             \
    } while (false)
