# The framework's VST3 client on Linux keeps one registration of the host's run loop for every
# open view, but removing a view erases all registrations of that loop. Hosts that give every view
# the same loop (Ardour, hosts on the framework's VST3 hosting) then stop serving the plug-in when
# one of its windows closes, and every other Kestrune window freezes. Our bundles compile the
# client from a copy of the framework's file in the build tree with just that erase mended
# (cmake/patches/juce_VST3_Wrapper-run-loops.patch, applied by "patch", Debian's package of that
# name, which tools/setup.sh installs); the installed framework is left as it is.
if (NOT CMAKE_SYSTEM_NAME STREQUAL "Linux")
    return()
endif()

find_program (KESTRUNE_PATCH patch REQUIRED)

# The client's one source file among those the framework's wrapper target lists.
get_target_property (vst3_client_sources juce_audio_plugin_client_VST3 INTERFACE_SOURCES)
set (vst3_client_entry ${vst3_client_sources})
list (FILTER vst3_client_entry INCLUDE REGEX "/juce_audio_plugin_client/juce_audio_plugin_client_VST3\\.cpp$")
list (LENGTH vst3_client_entry vst3_client_entry_count)

if (NOT vst3_client_entry_count EQUAL 1)
    message (FATAL_ERROR "The framework's VST3 client is not listed as ${CMAKE_CURRENT_LIST_FILE} expects: ${vst3_client_sources}")
endif()

get_filename_component (vst3_client_module "${vst3_client_entry}" DIRECTORY)
set (vst3_wrapper_patch "${CMAKE_CURRENT_LIST_DIR}/patches/juce_VST3_Wrapper-run-loops.patch")
set (vst3_wrapper_original "${vst3_client_module}/VST3/juce_VST3_Wrapper.cpp")

# The copy keeps the module's layout, so that its relative includes (the entry file's
# "VST3/juce_VST3_Wrapper.cpp", the wrapper's "../utility/...") find the copied files.
set (vst3_patched_module "${CMAKE_BINARY_DIR}/patched-juce/juce_audio_plugin_client")
set (vst3_wrapper_patched "${vst3_patched_module}/VST3/juce_VST3_Wrapper.cpp")
file (COPY "${vst3_client_entry}" DESTINATION "${vst3_patched_module}")
file (COPY "${vst3_client_module}/utility" DESTINATION "${vst3_patched_module}" FILES_MATCHING PATTERN "*.h")
file (MAKE_DIRECTORY "${vst3_patched_module}/VST3")

execute_process (
    COMMAND "${KESTRUNE_PATCH}" --batch --forward --fuzz=0 --reject-file=-
            "--input=${vst3_wrapper_patch}" "--output=${vst3_wrapper_patched}.new" "${vst3_wrapper_original}"
    RESULT_VARIABLE vst3_patch_result
    OUTPUT_VARIABLE vst3_patch_output
    ERROR_VARIABLE vst3_patch_output)

if (NOT vst3_patch_result EQUAL 0)
    file (REMOVE "${vst3_wrapper_patched}.new" "${vst3_wrapper_patched}")
    message (FATAL_ERROR "${vst3_wrapper_patch} no longer applies to ${vst3_wrapper_original}:\n${vst3_patch_output}")
endif()

# Replaced only when it changed, so that configuring again rebuilds nothing.
file (COPY_FILE "${vst3_wrapper_patched}.new" "${vst3_wrapper_patched}" ONLY_IF_DIFFERENT)
file (REMOVE "${vst3_wrapper_patched}.new")
set_property (DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
    "${vst3_wrapper_patch}" "${vst3_wrapper_original}" "${vst3_client_entry}")

list (FIND vst3_client_sources "${vst3_client_entry}" vst3_client_entry_index)
list (REMOVE_AT vst3_client_sources ${vst3_client_entry_index})
list (INSERT vst3_client_sources ${vst3_client_entry_index} "${vst3_patched_module}/juce_audio_plugin_client_VST3.cpp")
set_property (TARGET juce_audio_plugin_client_VST3 PROPERTY INTERFACE_SOURCES ${vst3_client_sources})
