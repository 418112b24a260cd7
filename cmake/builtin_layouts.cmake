# Writes OUTPUT, a C++ source that holds the text of every layouts/*.layout of SOURCE_DIR, so
# that the command knows the package's layouts wherever it runs; the same files are installed
# for reading and copying. Run as cmake -DSOURCE_DIR=... -DOUTPUT=... -P builtin_layouts.cmake.
file(GLOB layout_files ${SOURCE_DIR}/layouts/*.layout)
list(SORT layout_files)
set(entries "")
foreach(layout_file IN LISTS layout_files)
  get_filename_component(name ${layout_file} NAME_WE)
  file(READ ${layout_file} text)
  if(text MATCHES "\\)layout\"")
    message(FATAL_ERROR "${layout_file} holds the end of a raw string: )layout\"")
  endif()
  string(APPEND entries "      {\"${name}\", R\"layout(${text})layout\"},\n")
endforeach()
set(source "// Made by cmake/builtin_layouts.cmake from the files of layouts/: do not edit.
#include \"import/layouts.h\"

namespace lotwright::importer {

std::vector<BuiltinLayout> builtin_layouts() {
  return {
${entries}  };
}

}  // namespace lotwright::importer
")
# Written only when it changes, so that an unchanged layout rebuilds nothing.
if(EXISTS ${OUTPUT})
  file(READ ${OUTPUT} old)
endif()
if(NOT old STREQUAL source)
  file(WRITE ${OUTPUT} "${source}")
endif()
