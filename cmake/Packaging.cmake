# The Debian package of the game, made by `cpack -G DEB` in a release build: pwisp with its
# desktop files, and Depends worked out by dpkg-shlibdeps from what the binary links.
set(CPACK_PACKAGE_NAME pwisp)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Pigmento Wisp developers")
set(CPACK_PACKAGE_CONTACT "Pigmento Wisp developers <dev@pigmento-wisp.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "code-breaking game for the classic PC display modes")
set(CPACK_PACKAGE_DESCRIPTION
    "The computer hides a pattern of four pegs, each one of six colours; you have ten columns to\n"
    "find it, with clue markers after each column for right colours in right and wrong rows.\n"
    "Pigmento Wisp runs in a window that imitates a PC display (640x480 or 640x350 in 16\n"
    "colours, 320x200 in 4 colours, shown at 4:3) and plays square-wave tunes like the PC\n"
    "speaker. A headless mode plays scripted keys and writes screenshots and sound files.")
string(REPLACE ";" "" CPACK_PACKAGE_DESCRIPTION "${CPACK_PACKAGE_DESCRIPTION}")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_STRIP_FILES ON)
# Only what the install rules name goes into the package, under /usr as Debian expects.
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_GENERATOR DEB)

set(CPACK_DEBIAN_PACKAGE_NAME pwisp)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Pigmento Wisp developers <dev@pigmento-wisp.invalid>")
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "${CPACK_PACKAGE_DESCRIPTION_SUMMARY}\n${CPACK_PACKAGE_DESCRIPTION}")
# dpkg-shlibdeps (package dpkg-dev) reads the binary's needed libraries, so Depends names
# exactly the SDL2, libpng and C++ runtime packages it was built against.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The name Debian's tools expect: pwisp_<version>_<arch>.deb.
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)

include(CPack)
