#pragma once

#include <juce_core/juce_core.h>

/*  Addresses of the maker's web site and web service.

    Like the state identifiers, these have internal linkage: every source file that includes
    this header holds its own copy, so no initialisation order between source files matters.
*/

/** The maker's web site, shown in the online failure texts and opened by the about window. */
static const juce::String siteUrl { KESTRUNE_MAKER_WEBSITE };

/** Base address of the maker's web service; the "ServiceURL" setting can replace it. */
static const juce::String defaultServiceBaseUrl { "https://services.velmar-engineering.com" };

/** Path of the version check below the service's base address. */
static const juce::String versionCheckPath { "/api/services/checkversion" };
