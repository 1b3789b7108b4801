#pragma once

#include <juce_core/juce_core.h>

/** The per-user data folder: the user's documents folder, then "Velmar engineering",
    then "Kestrune". Both sub-folders are created when missing, at every call. Empty when
    the documents folder cannot be determined; nothing is created then. */
juce::File getDataFolder();
