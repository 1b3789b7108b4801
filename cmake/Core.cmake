# kestrune_core: the plug-in's own sources and the JUCE modules compiled once into
# a static library, which the release bundle (cmake/Plugin.cmake) and the tests link,
# so that the tests build exactly what ships. The modules are linked privately (their
# sources stay here) and their include folders and definitions are passed on to
# whatever links the library.
#
# It is compiled as the bundle's shared code: with the definitions the framework gives
# the Kestrune target (the plug-in's name, codes and formats: the framework's wrapper
# is compiled with them, and its classes must look the same on both sides), and with
# hidden symbols, so that the bundle exports only what the wrapper exports.
add_library (kestrune_core STATIC ${KESTRUNE_SOURCES})

get_property (KESTRUNE_BINARY_TARGETS GLOBAL PROPERTY KESTRUNE_BINARY_TARGETS)
get_target_property (KESTRUNE_PLUGIN_DEFINITIONS Kestrune COMPILE_DEFINITIONS)

target_include_directories (kestrune_core PUBLIC "${CMAKE_SOURCE_DIR}")
target_compile_definitions (kestrune_core PUBLIC
    ${KESTRUNE_JUCE_DEFINITIONS}
    ${KESTRUNE_IDENTITY_DEFINITIONS}
    ${KESTRUNE_PLUGIN_DEFINITIONS})
target_link_libraries (kestrune_core
    PRIVATE
        ${KESTRUNE_JUCE_MODULES}
    PUBLIC
        EXPAT::EXPAT
        juce::pkgconfig_JUCE_CURL_LINUX_DEPS
        juce::pkgconfig_JUCE_IMG_LINUX_DEPS
        ${KESTRUNE_BINARY_TARGETS}
        kestrune_flags
        juce::juce_recommended_config_flags)
set_target_properties (kestrune_core PROPERTIES
    C_VISIBILITY_PRESET hidden
    CXX_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN TRUE)

target_include_directories (kestrune_core INTERFACE
    $<TARGET_PROPERTY:kestrune_core,INCLUDE_DIRECTORIES>)
target_compile_definitions (kestrune_core INTERFACE
    $<TARGET_PROPERTY:kestrune_core,COMPILE_DEFINITIONS>)
