# Installation and the Debian package: the program in bin/, its manual page in section 1,
# and the example transaction files with their expected reports among the documents.
# `cmake --install build` installs; `cpack -G DEB` in the build folder makes the package.
include(GNUInstallDirs)

install(TARGETS lotwright RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${PROJECT_SOURCE_DIR}/man/lotwright.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/examples/
        DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples)

set(LOTWRIGHT_PACKAGE_MAINTAINER "The Lotwright authors <lotwright@example.org>"
    CACHE STRING "The Maintainer field of the Debian package")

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
streams redirected it runs from a file of keystrokes.")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${LOTWRIGHT_PACKAGE_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The libraries the program needs, as dpkg-shlibdeps (from dpkg-dev) finds them.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Printing to a print queue (LPT1: to LPT3: without a printer device) uses lp and lpstat.
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "cups-client")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_STRIP_FILES ON)
include(CPack)
