#pragma once

#include "platform/SystemLauncher.h"

#include <vector>

/** While it exists, whatever the plug-in would open in the browser or the document viewer is
    recorded here instead of launched. Afterwards launches are refused (and still not started). */
class LaunchRecorder
{
public:
    LaunchRecorder()
    {
        Utils::SystemLauncher::setReplacement ([this] (const Utils::SystemLauncher::Request& request)
                                               {
                                                   requests.push_back (request);
                                                   return true;
                                               });
    }

    ~LaunchRecorder()
    {
        refuseLaunches();
    }

    /** What the tests install when no recorder is active: nothing is ever launched. */
    static void refuseLaunches()
    {
        Utils::SystemLauncher::setReplacement ([] (const Utils::SystemLauncher::Request&) { return false; });
    }

    std::vector<Utils::SystemLauncher::Request> requests;
};
