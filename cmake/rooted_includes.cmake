# Fails when a source file under SOURCE_DIR includes a project header by a relative path
# ("../host/terminal.h", "./x.h"). A quoted include is looked up first in the folder of the
# file that includes it, so such a path reaches past the include roots that keep each
# library to the headers it may use; written from the root ("host/terminal.h") it cannot.
# On success it touches STAMP.
# Usage: cmake -DSOURCE_DIR=<folder> -DSTAMP=<file> -P rooted_includes.cmake
file(GLOB_RECURSE sources "${SOURCE_DIR}/*.h" "${SOURCE_DIR}/*.cpp" "${SOURCE_DIR}/*.in")
set(pattern "^[ \t]*#[ \t]*include[ \t]*\"(\\.|[^\"]*/\\.)")
set(offenders "")
foreach(source IN LISTS sources)
  file(STRINGS "${source}" lines REGEX "${pattern}")
  foreach(line IN LISTS lines)
    string(APPEND offenders "\n  ${source}: ${line}")
  endforeach()
endforeach()
if(offenders)
  message(FATAL_ERROR "includes by a relative path (write them from src/, as \"host/terminal.h\"):"
                      "${offenders}")
endif()
file(TOUCH "${STAMP}")
