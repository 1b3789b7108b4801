# The user guide: docs/UserGuide.ms is its text, groff (Debian's "groff" package, which
# tools/setup.sh installs) makes the PDF, and the PDF goes to the top level of the
# Kestrune.vst3 bundle, where the editor's "User guide" item looks for it.
find_program (KESTRUNE_GROFF groff REQUIRED)

set (user_guide_source "${CMAKE_SOURCE_DIR}/docs/UserGuide.ms")
set (user_guide_pdf "${CMAKE_BINARY_DIR}/UserGuide.pdf")

add_custom_command (OUTPUT "${user_guide_pdf}"
    COMMAND "${CMAKE_COMMAND}" -DGROFF=${KESTRUNE_GROFF} -DSOURCE=${user_guide_source} -DOUTPUT=${user_guide_pdf}
            -P "${CMAKE_CURRENT_LIST_DIR}/MakeUserGuide.cmake"
    DEPENDS "${user_guide_source}" "${CMAKE_CURRENT_LIST_DIR}/MakeUserGuide.cmake"
    COMMENT "Making the user guide"
    VERBATIM)

add_custom_target (KestruneUserGuide DEPENDS "${user_guide_pdf}")
add_dependencies (Kestrune_VST3 KestruneUserGuide)

# Contents/<architecture>/Kestrune.so sits two folders below the bundle's top level.
add_custom_command (TARGET Kestrune_VST3 POST_BUILD
    COMMAND "${CMAKE_COMMAND}" -E copy "${user_guide_pdf}" "$<TARGET_FILE_DIR:Kestrune_VST3>/../../UserGuide.pdf"
    VERBATIM)
