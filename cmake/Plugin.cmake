# The VST3 plug-in. The Windows version resource is left to the Windows build.
#
# kestrune_add_plugin (<target> <product name> [definitions...]) makes one VST3 bundle of the
# plug-in's own sources; the extra definitions let the tests build a checking variant.
function (kestrune_add_plugin target productName)
    juce_add_plugin (${target}
        PRODUCT_NAME "${productName}"
        COMPANY_NAME "${KESTRUNE_MAKER_NAME}"
        COMPANY_WEBSITE "${KESTRUNE_MAKER_WEBSITE}"
        COMPANY_EMAIL "${KESTRUNE_MAKER_EMAIL}"
        VERSION "${KESTRUNE_VERSION}"
        PLUGIN_MANUFACTURER_CODE "${KESTRUNE_MANUFACTURER_CODE}"
        PLUGIN_CODE "${KESTRUNE_PLUGIN_CODE}"
        FORMATS VST3
        VST3_CATEGORIES Fx Delay "Pitch Shift" Stereo
        IS_SYNTH FALSE
        NEEDS_MIDI_INPUT FALSE
        NEEDS_MIDI_OUTPUT FALSE
        IS_MIDI_EFFECT FALSE
        EDITOR_WANTS_KEYBOARD_FOCUS FALSE
        COPY_PLUGIN_AFTER_BUILD FALSE
        NEEDS_CURL TRUE)

    get_property (binaryTargets GLOBAL PROPERTY KESTRUNE_BINARY_TARGETS)

    target_sources (${target} PRIVATE ${KESTRUNE_SOURCES})
    target_include_directories (${target} PRIVATE "${CMAKE_SOURCE_DIR}")
    target_compile_definitions (${target} PUBLIC ${KESTRUNE_JUCE_DEFINITIONS} ${KESTRUNE_IDENTITY_DEFINITIONS} ${ARGN})
    target_link_libraries (${target}
        PRIVATE
            ${binaryTargets}
            ${KESTRUNE_JUCE_MODULES}
            kestrune_flags
        PUBLIC
            juce::juce_recommended_config_flags)
endfunction()

kestrune_add_plugin (Kestrune "${KESTRUNE_PRODUCT_NAME}")
