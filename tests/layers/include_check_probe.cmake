# Runs the build's check of the includes (CHECK, cmake/rooted_includes.cmake) over a tree of
# one source, TREE/FROM/probe.cpp, that includes HEADER (in quotes, or as it is written when in
# angle brackets), and checks the outcome against EXPECTED: "reached" (the check passes) or
# "refused" (it fails, naming HEADER as the internal header of another folder or as an include
# by a relative path).
include(${CMAKE_CURRENT_LIST_DIR}/probe_outcome.cmake)
file(REMOVE_RECURSE ${TREE})
if(HEADER MATCHES "^<")
  file(WRITE ${TREE}/${FROM}/probe.cpp "#include ${HEADER}\n")
else()
  file(WRITE ${TREE}/${FROM}/probe.cpp "#include \"${HEADER}\"\n")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${TREE} -DSTAMP=${TREE}/stamp -P ${CHECK}
                RESULT_VARIABLE result ERROR_VARIABLE errors OUTPUT_QUIET)
check_probe_outcome("${result}" "${errors}" "another folder's internal header|by a relative path")
