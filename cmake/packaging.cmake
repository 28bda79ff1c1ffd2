# The Debian packages, through CPack: babblewright for users (the program,
# the shared library, the data, the manual page and the Python module) and
# babblewright-dev (the header, the static library, the pkg-config file
# and the library guide). Each carries the copyright file and a gzipped
# changelog.Debian in its documentation directory, as Debian asks.

set(BABBLEWRIGHT_MAINTAINER "Babblewright developers <developers@babblewright.example>"
  CACHE STRING "The packages' maintainer, as Name <address>")
set(BABBLEWRIGHT_LICENSE "other" CACHE STRING
  "The licence of the packaged files, as a short name")
set(BABBLEWRIGHT_LICENSE_TEXT
  "All rights reserved by the Babblewright developers; no licence has been granted yet."
  CACHE STRING "The licence text of the copyright file, one paragraph")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME babblewright)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "${BABBLEWRIGHT_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${BABBLEWRIGHT_MAINTAINER}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL runtime development)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The library in the users' package needs its shlibs entry and the
# ldconfig trigger.
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS_POLICY ">=")
# A Debian revision, so that the changelog is changelog.Debian as for a
# package made from an upstream release.
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)

set(CPACK_DEBIAN_RUNTIME_PACKAGE_NAME babblewright)
set(CPACK_DEBIAN_RUNTIME_PACKAGE_SECTION text)
set(CPACK_DEBIAN_RUNTIME_PACKAGE_DEPENDS python3)
# ldconfig runs from its trigger; the maintainer scripts given here stand
# in for the ones that would call it themselves.
# The prerm is written where the Python module's place is known
# (cmake/library.cmake); the packages are made after both.
set(CPACK_DEBIAN_RUNTIME_PACKAGE_CONTROL_EXTRA
  ${CMAKE_CURRENT_LIST_DIR}/debian/triggers
  ${CMAKE_CURRENT_LIST_DIR}/debian/postinst
  ${CMAKE_BINARY_DIR}/debian/prerm
  ${CMAKE_CURRENT_LIST_DIR}/debian/postrm)
set(CPACK_DEBIAN_RUNTIME_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_COMPONENT_RUNTIME_DESCRIPTION
    "random nonsense prose generator
Babblewright writes random, grammatical-looking nonsense prose: word-wrapped
paragraphs of sentences that parse as English and mean nothing. Its
vocabulary comes from a word file of words and phrases tagged with
categories, its sentence shapes from a structure file of templates; both
are plain text that users write and extend. Options set the length, width,
margin and indent, colours, a header and a pause, and a fixed seed makes
the text reproducible. Use it for placeholder text, layout tests, or fun.
.
This package holds the program, its data sets and manual page, the shared
library libbabblewright and the Python module babblewright.")

set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_NAME babblewright-dev)
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_SECTION libdevel)
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_DEPENDS
    "babblewright (= ${PROJECT_VERSION}-1)")
set(CPACK_COMPONENT_DEVELOPMENT_DESCRIPTION
    "random nonsense prose generator (development files)
Babblewright writes random, grammatical-looking nonsense prose from a word
file and a structure file that users write themselves.
.
This package holds what a C or C++ program needs to call libbabblewright:
the header babblewright.h, the static library, the pkg-config file
babblewright.pc and the library guide.")

# The copyright file and the changelog, one copy for each package.
configure_file(${CMAKE_CURRENT_LIST_DIR}/debian/copyright
  ${CMAKE_BINARY_DIR}/debian/copyright @ONLY)
configure_file(${CMAKE_CURRENT_LIST_DIR}/debian/changelog.in
  ${CMAKE_BINARY_DIR}/debian/changelog @ONLY)
if(GZIP_PROGRAM)
  set(DEBIAN_CHANGELOG ${CMAKE_BINARY_DIR}/debian/changelog.Debian.gz)
  add_custom_command(OUTPUT ${DEBIAN_CHANGELOG}
    COMMAND ${GZIP_PROGRAM} -9 -n -c ${CMAKE_BINARY_DIR}/debian/changelog > ${DEBIAN_CHANGELOG}
    DEPENDS ${CMAKE_BINARY_DIR}/debian/changelog VERBATIM)
  add_custom_target(debian_changelog ALL DEPENDS ${DEBIAN_CHANGELOG})
  foreach(component runtime development)
    set(package babblewright)
    if(component STREQUAL development)
      set(package babblewright-dev)
    endif()
    install(FILES ${CMAKE_BINARY_DIR}/debian/copyright ${DEBIAN_CHANGELOG}
      DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/${package}
      COMPONENT ${component})
  endforeach()
endif()

include(CPack)
