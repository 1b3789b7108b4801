# The VST3 plug-in. The Windows version resource is left to the Windows build.
#
# kestrune_declare_plugin (<target> <product name>) declares one VST3 bundle and its identity;
# the framework gives its shared-code target <target> the plug-in's definitions.
function (kestrune_declare_plugin target productName)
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
endfunction()

# kestrune_add_plugin (<target> <product name> [definitions...]) makes one VST3 bundle that
# compiles the plug-in's own sources and the JUCE modules itself, with the extra definitions:
# the tests build a checking variant this way.
function (kestrune_add_plugin target productName)
    kestrune_declare_plugin (${target} "${productName}")

    get_property (binaryTargets GLOBAL PROPERTY KESTRUNE_BINARY_TARGETS)

    target_sources (${target} PRIVATE ${KESTRUNE_SOURCES})
    target_include_directories (${target} PRIVATE "${CMAKE_SOURCE_DIR}")
    target_compile_definitions (${target} PUBLIC ${KESTRUNE_JUCE_DEFINITIONS} ${KESTRUNE_IDENTITY_DEFINITIONS} ${ARGN})
    target_link_libraries (${target}
        PRIVATE
            ${binaryTargets}
            ${KESTRUNE_JUCE_MODULES}
            EXPAT::EXPAT
            kestrune_flags
        PUBLIC
            juce::juce_recommended_config_flags)
endfunction()

# The release bundle compiles neither our sources nor the modules: it links kestrune_core
# (cmake/Core.cmake), the library the tests link, so what ships is what is tested. Its shared
# code keeps only the framework's plug-in utilities; kestrune_core is compiled with this
# target's definitions, so its objects and the framework's VST3 wrapper see the same classes.
kestrune_declare_plugin (Kestrune "${KESTRUNE_PRODUCT_NAME}")
target_link_libraries (Kestrune
    PRIVATE
        kestrune_core
    PUBLIC
        juce::juce_recommended_config_flags)
