# Runs the build's check of the includes (CHECK, cmake/rooted_includes.cmake) over a tree of
# one source, TREE/FROM/probe.cpp, that includes HEADER, and checks the outcome against
# EXPECTED: "reached" (the check passes) or "refused" (it fails, naming the internal header of
# another folder).
file(REMOVE_RECURSE ${TREE})
file(WRITE ${TREE}/${FROM}/probe.cpp "#include \"${HEADER}\"\n")
execute_process(COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${TREE} -DSTAMP=${TREE}/stamp -P ${CHECK}
                RESULT_VARIABLE result ERROR_VARIABLE errors OUTPUT_QUIET)
if(EXPECTED STREQUAL "reached")
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "${FROM} should reach ${HEADER}, but the check refuses it:\n${errors}")
  endif()
elseif(result EQUAL 0)
  message(FATAL_ERROR "${FROM} should be refused ${HEADER}, but the check passes")
else()
  string(FIND "${errors}" "another folder's internal header" internal)
  string(FIND "${errors}" "${HEADER}" named)
  if(internal EQUAL -1 OR named EQUAL -1)
    message(FATAL_ERROR "${HEADER} is refused for another reason:\n${errors}")
  endif()
endif()
