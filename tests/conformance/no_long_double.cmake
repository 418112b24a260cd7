# Fails when the code of a source file under SOURCE_DIR uses long double, by name or by a
# long double literal (1.5L, 0x1p-3L); a comment may name it. Its width differs between CPUs and compilers (80 bits on x86, 128
# on aarch64, 64 under -mlong-double-64), so money worked out in it would differ too.
# Usage: cmake -DSOURCE_DIR=<folder> -P no_long_double.cmake
file(GLOB_RECURSE sources "${SOURCE_DIR}/*.h" "${SOURCE_DIR}/*.cpp")
if(NOT sources)
  message(FATAL_ERROR "no sources under ${SOURCE_DIR}")
endif()

set(pattern "long[ \t]+double|[0-9]\\.[0-9]*[lL]([^0-9A-Za-z_]|$)|[0-9][pP][-+]?[0-9]+[lL]([^0-9A-Za-z_]|$)")
set(offenders "")
foreach(source IN LISTS sources)
  file(STRINGS "${source}" lines REGEX "${pattern}")
  foreach(line IN LISTS lines)
    string(REGEX REPLACE "//.*$" "" code "${line}")  # a comment may name it
    if(code MATCHES "${pattern}")
      string(APPEND offenders "\n  ${source}: ${line}")
    endif()
  endforeach()
endforeach()

list(LENGTH sources count)
if(offenders)
  message(FATAL_ERROR "long double is used:${offenders}")
endif()
message(STATUS "no long double in the ${count} source files under ${SOURCE_DIR}")
