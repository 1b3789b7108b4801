# The host test compares the bundle's output with the processor run in-process, which
# the unit-test executable renders as a child process ("render-engine-scenario").
target_compile_definitions (KestruneHostTests PRIVATE KESTRUNE_UNIT_TESTS="$<TARGET_FILE:KestruneTests>")
add_dependencies (KestruneHostTests KestruneTests)
