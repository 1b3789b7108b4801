# kestrune_core: the plug-in's own sources and the JUCE modules compiled once into
# a static library, so that the tests build exactly what ships. The modules are
# linked privately (their sources stay here) and their include folders and
# definitions are passed on to whatever links the library.
add_library (kestrune_core STATIC ${KESTRUNE_SOURCES})

get_property (KESTRUNE_BINARY_TARGETS GLOBAL PROPERTY KESTRUNE_BINARY_TARGETS)

target_include_directories (kestrune_core PUBLIC "${CMAKE_SOURCE_DIR}")
target_compile_definitions (kestrune_core PUBLIC
    ${KESTRUNE_JUCE_DEFINITIONS}
    ${KESTRUNE_IDENTITY_DEFINITIONS}
    JUCE_STANDALONE_APPLICATION=0)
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

target_include_directories (kestrune_core INTERFACE
    $<TARGET_PROPERTY:kestrune_core,INCLUDE_DIRECTORIES>)
target_compile_definitions (kestrune_core INTERFACE
    $<TARGET_PROPERTY:kestrune_core,COMPILE_DEFINITIONS>)
