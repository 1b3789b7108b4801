# The unit tests run the factory preset compiler on the table and on broken tables, and
# compare its output with the source that the build compiled in.
target_compile_definitions (KestruneTests PRIVATE
    KESTRUNE_PRESET_COMPILER="$<TARGET_FILE:KestrunePresetCompiler>"
    KESTRUNE_FACTORY_PRESET_TABLE="${CMAKE_SOURCE_DIR}/resources/FactoryPresets.csv"
    KESTRUNE_FACTORY_PRESET_SOURCE="${CMAKE_BINARY_DIR}/resources/FactoryPresetTable.cpp")
add_dependencies (KestruneTests KestrunePresetCompiler)
