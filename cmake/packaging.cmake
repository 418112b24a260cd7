# Installation and the Debian package: the program and lotwright-import in bin/, their manual
# pages in section 1 (compressed), lotwright-import's layouts in share/lotwright/layouts, and
# among the documents the copyright file with the licence, the changelog and the example
# transaction files with their expected reports, laid out as Debian's policy asks of a
# package. `cmake --install build` installs; `cpack -G DEB` in the build folder makes the
# package.
include(GNUInstallDirs)

set(LOTWRIGHT_PACKAGE_MAINTAINER "The Lotwright authors <lotwright@example.org>"
    CACHE STRING "The Maintainer field of the Debian package")

set(package_files ${PROJECT_BINARY_DIR}/package)
find_program(LOTWRIGHT_GZIP gzip REQUIRED)

# gzip -9n: the best compression, and no name or time stamp, so that the same source gives
# the same bytes.
function(lotwright_gzipped source name)
  add_custom_command(
    OUTPUT ${package_files}/${name}.gz
    COMMAND ${CMAKE_COMMAND} -E copy ${source} ${package_files}/${name}
    COMMAND ${LOTWRIGHT_GZIP} -9nf ${package_files}/${name}
    DEPENDS ${source}
    VERBATIM)
endfunction()
lotwright_gzipped(${PROJECT_SOURCE_DIR}/man/lotwright.1 lotwright.1)
lotwright_gzipped(${PROJECT_SOURCE_DIR}/man/lotwright-import.1 lotwright-import.1)
lotwright_gzipped(${PROJECT_SOURCE_DIR}/cmake/package/changelog changelog)
add_custom_target(package_files ALL DEPENDS ${package_files}/lotwright.1.gz
                                            ${package_files}/lotwright-import.1.gz
                                            ${package_files}/changelog.gz)

# The copyright file in Debian's machine-readable format, its licence paragraph made from
# LICENSE: the text below the copyright line, each line indented, an empty line as " .".
file(READ ${PROJECT_SOURCE_DIR}/LICENSE licence)
string(REGEX MATCH "Copyright \\(c\\) ([^\n]*)" copyright_line "${licence}")
set(LOTWRIGHT_COPYRIGHT ${CMAKE_MATCH_1})
string(REGEX REPLACE "^.*Copyright [^\n]*\n" "" licence_terms "${licence}")
string(STRIP "${licence_terms}" licence_terms)
string(REPLACE "\n" "\n " licence_terms " ${licence_terms}")
string(REPLACE "\n \n" "\n .\n" LOTWRIGHT_LICENCE_PARAGRAPH "${licence_terms}")
configure_file(${PROJECT_SOURCE_DIR}/cmake/package/copyright.in ${package_files}/copyright @ONLY)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/LICENSE)

# Directories made on the way get the usual permissions, whatever the umask of the build.
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS ${CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS})

install(TARGETS lotwright lotwright-import RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${package_files}/lotwright.1.gz ${package_files}/lotwright-import.1.gz
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${package_files}/copyright ${package_files}/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(DIRECTORY ${PROJECT_SOURCE_DIR}/examples/
        DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples)
# The layouts built into lotwright-import, for reading and copying.
install(DIRECTORY ${PROJECT_SOURCE_DIR}/layouts/
        DESTINATION ${CMAKE_INSTALL_DATADIR}/lotwright/layouts)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME lotwright)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Lotwright authors")
set(CPACK_PACKAGE_CONTACT ${LOTWRIGHT_PACKAGE_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "realised capital gains of one security, matched first in, first out")
# The extended description; CPack puts the summary above it and indents it as a Debian
# control file needs.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Lotwright reads a fixed-column file of the purchases and sales of one
security, matches every sale against the earliest purchases still open,
splits each match into a short-term or a long-term piece by its holding
period, and writes a report of both terms, grouped by sale date and year
with subtotals and totals, to the screen, a printer or a disk file.

It is an interactive program for an 80x25 text terminal; with its standard
streams redirected it runs from a file of keystrokes.

lotwright-import turns a broker's CSV export into such a file: the trades
of one security in date order, with stock splits restating the trades
before them.")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${LOTWRIGHT_PACKAGE_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The libraries the programs need, as dpkg-shlibdeps (from dpkg-dev) finds them: the C and
# C++ libraries, and libcsv for lotwright-import.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Printing to a print queue (LPT1: to LPT3: without a printer device) uses lp and lpstat.
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "cups-client")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_STRIP_FILES ON)
include(CPack)
