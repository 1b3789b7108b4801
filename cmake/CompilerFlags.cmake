# Flags shared by every target of ours. The engine's results must not depend on
# the compiler fusing a multiply and an add, so contraction is off everywhere.
add_library (kestrune_flags INTERFACE)
target_compile_options (kestrune_flags INTERFACE
    $<$<CXX_COMPILER_ID:GNU,Clang>:-ffp-contract=off>
    $<$<CXX_COMPILER_ID:GNU>:-Wno-dangling-pointer>)
