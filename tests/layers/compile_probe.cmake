# Compiles a source that includes HEADER alone, with the include paths listed in PATHS, and
# checks the outcome against EXPECTED: "reached" (it compiles) or "refused" (the header is
# missing to that library: "No such file or directory" in GCC's words, "file not found" in
# clang's).
include(${CMAKE_CURRENT_LIST_DIR}/probe_outcome.cmake)
file(WRITE ${PROBE} "#include \"${HEADER}\"\n")
file(STRINGS ${PATHS} paths)
set(flags "")
foreach(path IN LISTS paths)
  list(APPEND flags "-I${path}")
endforeach()
execute_process(COMMAND ${COMPILER} -std=c++20 -fsyntax-only ${flags} ${PROBE}
                RESULT_VARIABLE result ERROR_VARIABLE errors OUTPUT_QUIET)
check_probe_outcome("${result}" "${errors}" "No such file or directory|file not found")
