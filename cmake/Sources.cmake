# One list of the plug-in's own sources feeds both the plug-in and kestrune_core.
file (GLOB KESTRUNE_SOURCES CONFIGURE_DEPENDS
    "${CMAKE_SOURCE_DIR}/common/*.cpp"
    "${CMAKE_SOURCE_DIR}/engine/*.cpp"
    "${CMAKE_SOURCE_DIR}/platform/*.cpp"
    "${CMAKE_SOURCE_DIR}/data/*.cpp"
    "${CMAKE_SOURCE_DIR}/ui/*.cpp"
    "${CMAKE_SOURCE_DIR}/plugin/*.cpp")

# The JUCE modules the plug-in code uses, and the options they are built with.
set (KESTRUNE_JUCE_MODULES
    juce::juce_audio_basics
    juce::juce_audio_processors
    juce::juce_core
    juce::juce_data_structures
    juce::juce_events
    juce::juce_graphics
    juce::juce_gui_basics
    juce::juce_gui_extra)

set (KESTRUNE_JUCE_DEFINITIONS
    JUCE_WEB_BROWSER=0
    JUCE_USE_CURL=1
    JUCE_VST3_CAN_REPLACE_VST2=0
    JUCE_DISPLAY_SPLASH_SCREEN=0
    JUCE_REPORT_APP_USAGE=0)

set (KESTRUNE_IDENTITY_DEFINITIONS
    KESTRUNE_PRODUCT_NAME="${KESTRUNE_PRODUCT_NAME}"
    KESTRUNE_MAKER_NAME="${KESTRUNE_MAKER_NAME}"
    KESTRUNE_VERSION_STRING="${KESTRUNE_VERSION}"
    KESTRUNE_MAKER_WEBSITE="${KESTRUNE_MAKER_WEBSITE}"
    KESTRUNE_MAKER_EMAIL="${KESTRUNE_MAKER_EMAIL}")
