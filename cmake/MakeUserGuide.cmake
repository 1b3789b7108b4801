# cmake -DGROFF=... -DSOURCE=... -DOUTPUT=... -P MakeUserGuide.cmake
# Runs groff with the -ms macros into a PDF file; fails the build when groff does.
execute_process (COMMAND "${GROFF}" -ms -Tpdf "${SOURCE}"
                 OUTPUT_FILE "${OUTPUT}.part"
                 RESULT_VARIABLE result)

if (NOT result EQUAL 0)
    file (REMOVE "${OUTPUT}.part")
    message (FATAL_ERROR "groff could not make ${OUTPUT}: ${result}")
endif()

file (RENAME "${OUTPUT}.part" "${OUTPUT}")
