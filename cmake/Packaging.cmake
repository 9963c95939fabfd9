# What `cmake --install` puts where (GNU layout), and the Debian package that
# CPack makes of it (./fizz deb). Nothing here is built by default: the rules
# only run on install or cpack, so the test build does not depend on them.
set(CMAKE_INSTALL_DOCDIR "share/doc/fizzwell" CACHE PATH "Where the README and the docs go")
include(GNUInstallDirs)

set(FIZZ_DATA_DIR "${CMAKE_INSTALL_DATADIR}/fizzwell")

install(TARGETS fizzwell RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

# fizzwell-setup finds the game data relative to where it is installed, so the
# same script serves /usr, /usr/local and a staging directory.
file(RELATIVE_PATH FIZZ_DATA_FROM_BIN "${CMAKE_INSTALL_FULL_BINDIR}"
     "${CMAKE_INSTALL_FULL_DATADIR}/fizzwell")
configure_file(${CMAKE_SOURCE_DIR}/data/fizzwell-setup.in ${CMAKE_BINARY_DIR}/fizzwell-setup @ONLY)
install(PROGRAMS ${CMAKE_BINARY_DIR}/fizzwell-setup DESTINATION ${CMAKE_INSTALL_BINDIR})

# What a game directory is made from.
install(FILES
  "data/!FIZZ11a.ASC" "data/!fizz11c.asc" "data/!FIZZ11b.ASC"
  "data/!fizz11.dat" "data/!FIZZ10.DAT"
  data/fizzwell.cfg.example data/fizzwell.cfg.txt
  DESTINATION ${FIZZ_DATA_DIR})
install(PROGRAMS data/start.sh DESTINATION ${FIZZ_DATA_DIR})

# The manual pages carry the project's version, and go in compressed, as
# Debian's policy has them.
foreach(page fizzwell.6 fizzwell-setup.6)
  configure_file(${CMAKE_SOURCE_DIR}/man/${page} ${CMAKE_BINARY_DIR}/man/${page} @ONLY)
  # -n: no name or time stamp, so the same page always packs the same.
  execute_process(COMMAND gzip -9nc ${CMAKE_BINARY_DIR}/man/${page}
                  OUTPUT_FILE ${CMAKE_BINARY_DIR}/man/${page}.gz COMMAND_ERROR_IS_FATAL ANY)
  install(FILES ${CMAKE_BINARY_DIR}/man/${page}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
endforeach()

# The README links into docs/, so the docs keep that folder beside it.
install(FILES README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(DIRECTORY docs/ DESTINATION ${CMAKE_INSTALL_DOCDIR}/docs
        FILES_MATCHING PATTERN "*.md" PATTERN "*.png")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME fizzwell)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(FIZZ_MAINTAINER "The Fizzwell Stand developers <fizzwell@invalid>" CACHE STRING
    "The package's Maintainer field: a name and an address")
set(CPACK_PACKAGE_CONTACT "${FIZZ_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "BBS door game: run a roadside drink stand for a season")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "\
The caller runs a roadside drink stand for a season of four weeks, buying
sugar, drink mix and cups and setting the price of a glass; the month's ten
best seasons form a high-score table shared by every node of the BBS.
It reads the common drop files (DOOR.SYS, DORINFOn.DEF, DOOR32.SYS and
others), takes the caller on standard I/O, an inherited socket, a TCP
port or a serial modem, and plays a local game at any terminal.
fizzwell-setup makes a game directory from the installed data.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The library dependencies are read off the binary by dpkg-shlibdeps.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
include(CPack)
