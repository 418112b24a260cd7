# Compiles a source that includes HEADER alone, with the include paths listed in PATHS, and
# checks the outcome against EXPECTED: "reached" (it compiles) or "refused" (the header is
# missing to that library: "No such file or directory" in GCC's words, "file not found" in
# clang's).
file(WRITE ${PROBE} "#include \"${HEADER}\"\n")
file(STRINGS ${PATHS} paths)
set(flags "")
foreach(path IN LISTS paths)
  list(APPEND flags "-I${path}")
endforeach()
execute_process(COMMAND ${COMPILER} -std=c++20 -fsyntax-only ${flags} ${PROBE}
                RESULT_VARIABLE result ERROR_VARIABLE errors OUTPUT_QUIET)
if(EXPECTED STREQUAL "reached")
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "${HEADER} should be reached, but does not compile:\n${errors}")
  endif()
elseif(result EQUAL 0)
  message(FATAL_ERROR "${HEADER} should be refused, but it compiles")
else()
  string(FIND "${errors}" "${HEADER}" named)
  string(REGEX MATCH "No such file or directory|file not found" missing "${errors}")
  if(named EQUAL -1 OR NOT missing)
    message(FATAL_ERROR "${HEADER} fails for another reason than being out of reach:\n${errors}")
  endif()
endif()
