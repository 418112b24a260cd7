# Fails when a source file under SOURCE_DIR includes a project header by a relative path
# ("../host/terminal.h", "./x.h"), or includes the internal header of another folder, in
# quotes or in angle brackets (the include roots find either). A quoted include is looked up
# first in the folder of the file that includes it, so such a path reaches past the include
# roots that keep each library to the headers it may use; written from the root
# ("host/terminal.h") it cannot. A header in a folder's internal/
# ("support/numbers/internal/short_decimal.h") is for that folder's own code, and reachable
# by others only through the offered headers whose inline code includes it.
# On success it touches STAMP.
# Usage: cmake -DSOURCE_DIR=<folder> -DSTAMP=<file> -P rooted_includes.cmake
file(GLOB_RECURSE sources "${SOURCE_DIR}/*.h" "${SOURCE_DIR}/*.cpp" "${SOURCE_DIR}/*.in")
set(relative_pattern "^[ \t]*#[ \t]*include[ \t]*\"(\\.|[^\"]*/\\.)")
set(internal_pattern "^[ \t]*#[ \t]*include[ \t]*[\"<]([^\">]*)/internal/[^\">]*[\">]")
set(relative_offenders "")
set(internal_offenders "")
foreach(source IN LISTS sources)
  file(STRINGS "${source}" lines REGEX "${relative_pattern}")
  foreach(line IN LISTS lines)
    string(APPEND relative_offenders "\n  ${source}: ${line}")
  endforeach()
  file(RELATIVE_PATH path "${SOURCE_DIR}" "${source}")
  file(STRINGS "${source}" lines REGEX "${internal_pattern}")
  foreach(line IN LISTS lines)
    string(REGEX REPLACE "${internal_pattern}.*" "\\1" folder "${line}")
    string(FIND "${path}" "${folder}/" at)
    if(NOT at EQUAL 0)
      string(APPEND internal_offenders "\n  ${source}: ${line}")
    endif()
  endforeach()
endforeach()
if(relative_offenders)
  message(FATAL_ERROR "includes by a relative path (write them from src/, as \"host/terminal.h\"):"
                      "${relative_offenders}")
endif()
if(internal_offenders)
  message(FATAL_ERROR "includes of another folder's internal header (include the header that "
                      "folder offers):${internal_offenders}")
endif()
file(TOUCH "${STAMP}")
