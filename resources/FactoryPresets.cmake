# The 40 factory presets. Their values live in one readable table, FactoryPresets.csv;
# at build time the preset compiler (tools/presetcompiler) turns it into the C++ source
# of the preset trees in the framework's binary tree format, which this library holds.
#
# juce_add_binary_data is not used here: it needs its input files when CMake configures
# and does not notice when they change, while these trees are made during the build.

# The top level adds every tool unless tools are switched off; the plug-in needs this one.
if (DEFINED KESTRUNE_BUILD_TOOLS AND NOT KESTRUNE_BUILD_TOOLS)
    add_subdirectory ("${CMAKE_CURRENT_LIST_DIR}/../tools/presetcompiler" "${CMAKE_BINARY_DIR}/tools/presetcompiler")
endif()

set (factory_preset_table "${CMAKE_CURRENT_LIST_DIR}/FactoryPresets.csv")
set (factory_preset_source "${CMAKE_BINARY_DIR}/resources/FactoryPresetTable.cpp")

add_custom_command (OUTPUT "${factory_preset_source}"
    COMMAND KestrunePresetCompiler "${factory_preset_table}" "${factory_preset_source}"
    DEPENDS KestrunePresetCompiler "${factory_preset_table}"
    COMMENT "Compiling the factory presets"
    VERBATIM)

add_library (KestruneFactoryPresets STATIC "${factory_preset_source}")
target_include_directories (KestruneFactoryPresets PRIVATE "${CMAKE_SOURCE_DIR}")
target_compile_features (KestruneFactoryPresets PRIVATE cxx_std_17)

set_property (GLOBAL APPEND PROPERTY KESTRUNE_BINARY_TARGETS KestruneFactoryPresets)
