# check_probe_outcome(RESULT ERRORS REFUSAL): a probe's outcome against EXPECTED, "reached"
# (RESULT is 0) or "refused" (it is not, and ERRORS name HEADER in words matching the regular
# expression REFUSAL, so that a probe failing for another reason is no refusal).
function(check_probe_outcome result errors refusal)
  if(EXPECTED STREQUAL "reached")
    if(NOT result EQUAL 0)
      message(FATAL_ERROR "${HEADER} should be reached, but it is refused:\n${errors}")
    endif()
  elseif(result EQUAL 0)
    message(FATAL_ERROR "${HEADER} should be refused, but it is reached")
  else()
    string(FIND "${errors}" "${HEADER}" named)
    string(REGEX MATCH "${refusal}" refused "${errors}")
    if(named EQUAL -1 OR NOT refused)
      message(FATAL_ERROR "${HEADER} is refused for another reason:\n${errors}")
    endif()
  endif()
endfunction()
