if(WIN32)
  # The zip and the installer of the Windows build.
  include(${CMAKE_CURRENT_LIST_DIR}/windows/Packaging.cmake)
  return()
endif()

# The Debian package of the game, made by `cpack -G DEB` in a release build: pwisp with its
# desktop files, and Depends worked out by dpkg-shlibdeps from what the binary links. The
# program goes to /usr/games (PWISP_INSTALL_GAMESDIR), as a package of the games section must;
# the release preset builds it hardened (PWISP_HARDENING), and install_check runs lintian on it.
set(CPACK_PACKAGE_NAME pwisp)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Pigmento Wisp developers")
set(CPACK_PACKAGE_CONTACT "Pigmento Wisp developers <dev@pigmento-wisp.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "code-breaking game for the classic PC display modes")
# One quoted string: a list of lines would lose its semicolons to CMake.
set(CPACK_PACKAGE_DESCRIPTION "\
The computer hides a pattern of four pegs, each one of six colours, and\n\
you have ten columns to find it, with clue markers after each column for\n\
right colours in right and wrong rows.\n\
.\n\
Pigmento Wisp runs in a window that imitates a PC display (640x480 or\n\
640x350 in 16 colours, 320x200 in 4 colours, shown at 4:3) and plays\n\
square-wave tunes like the PC speaker. A headless mode plays scripted\n\
keys and writes screenshots and sound files.")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_STRIP_FILES ON)
# Only what the install rules name goes into the package, under /usr as Debian expects.
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_GENERATOR DEB)

set(CPACK_DEBIAN_PACKAGE_NAME pwisp)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Pigmento Wisp developers <dev@pigmento-wisp.invalid>")
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The summary becomes the synopsis line, this the extended description under it.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "${CPACK_PACKAGE_DESCRIPTION}")
# dpkg-shlibdeps (package dpkg-dev) reads the binary's needed libraries, so Depends names
# exactly the SDL2, libpng and C++ runtime packages it was built against.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The name Debian's tools expect: pwisp_<version>_<arch>.deb.
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)

include(CPack)
