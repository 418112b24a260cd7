# Compiles a source that includes HEADER alone, with the include paths listed in PATHS, and
# checks the outcome against EXPECTED: "reached" (it compiles) or "refused" (the header is
# "No such file or directory" to that library).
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
  string(FIND "${errors}" "No such file or directory" missing)
  if(named EQUAL -1 OR missing EQUAL -1)
    message(FATAL_ERROR "${HEADER} fails for another reason than being out of reach:\n${errors}")
  endif()
endif()
