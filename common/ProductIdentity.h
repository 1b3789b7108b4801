#pragma once

/** The product identity. The values are literals of the build configuration
    (cmake/Identity.cmake), so they need no initialisation at load time. */

inline constexpr const char* productName = KESTRUNE_PRODUCT_NAME;
inline constexpr const char* makerName = KESTRUNE_MAKER_NAME;
inline constexpr const char* productVersion = KESTRUNE_VERSION_STRING;

/** The maker's web site and contact address, as the host's plug-in factory shows them. */
inline constexpr const char* makerWebsite = KESTRUNE_MAKER_WEBSITE;
inline constexpr const char* makerEmail = KESTRUNE_MAKER_EMAIL;
