# The host test: a small VST3 host on JUCE's own hosting code that loads the
# built bundle from the build tree, the way a DAW does.
file (GLOB KESTRUNE_HOST_TEST_SOURCES CONFIGURE_DEPENDS "${CMAKE_CURRENT_LIST_DIR}/*.cpp")

# A checking build of the same bundle for the tests that open and close the window many times:
# the framework's leak detector and its assertions are compiled in and report on the standard
# error stream (they are absent from the release bundle).
kestrune_add_plugin (KestruneChecked "KestruneChecked" JUCE_CHECK_MEMORY_LEAKS=1 JUCE_LOG_ASSERTIONS=1)

add_executable (KestruneHostTests
    ${KESTRUNE_HOST_TEST_SOURCES}
    ${KESTRUNE_TEST_SUPPORT_SOURCES})
target_include_directories (KestruneHostTests PRIVATE "${CMAKE_CURRENT_SOURCE_DIR}" "${CMAKE_SOURCE_DIR}")
target_compile_definitions (KestruneHostTests PRIVATE
    JUCE_PLUGINHOST_VST3=1
    JUCE_WEB_BROWSER=0
    JUCE_USE_CURL=0
    JUCE_STANDALONE_APPLICATION=0
    KESTRUNE_TEST_HOST=1
    KESTRUNE_VST3_BUNDLE="$<TARGET_FILE_DIR:Kestrune_VST3>/../.."
    KESTRUNE_CHECKED_VST3_BUNDLE="$<TARGET_FILE_DIR:KestruneChecked_VST3>/../..")
target_link_libraries (KestruneHostTests PRIVATE
    juce::juce_audio_processors
    juce::juce_gui_basics
    juce::pkgconfig_JUCE_IMG_LINUX_DEPS
    juce::juce_recommended_config_flags
    kestrune_flags
    GTest::gtest)
add_dependencies (KestruneHostTests Kestrune_VST3 KestruneChecked_VST3)
gtest_discover_tests (KestruneHostTests DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60 NO_PRETTY_VALUES
                      PROPERTIES ENVIRONMENT "KESTRUNE_REQUIRE_DISPLAY=1")
