# Cross-compiling for 64-bit Windows with Debian's MinGW-w64, the -posix compilers (the default
# thread model has no std::thread). The libraries the game links (SDL2, libpng, zlib, and
# GoogleTest for the tests) are built from Debian's source packages by scripts/windows.sh into
# build/windows-deps/prefix; PWISP_WINDOWS_DEPS points elsewhere if they live somewhere else.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)
set(CMAKE_AR x86_64-w64-mingw32-ar CACHE FILEPATH "")
set(CMAKE_RANLIB x86_64-w64-mingw32-ranlib CACHE FILEPATH "")
set(CMAKE_STRIP x86_64-w64-mingw32-strip CACHE FILEPATH "")

if(DEFINED ENV{PWISP_WINDOWS_DEPS})
  set(PWISP_WINDOWS_DEPS "$ENV{PWISP_WINDOWS_DEPS}")
else()
  get_filename_component(PWISP_WINDOWS_DEPS "${CMAKE_CURRENT_LIST_DIR}/../../build/windows-deps/prefix" ABSOLUTE)
endif()
if(NOT EXISTS "${PWISP_WINDOWS_DEPS}/lib/libSDL2.a")
  message(WARNING "No Windows libraries in ${PWISP_WINDOWS_DEPS}: scripts/windows.sh builds them")
endif()
set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32 "${PWISP_WINDOWS_DEPS}")
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Whatever the build runs that it built (the tests, the icon maker) runs under wine, in the
# build's own prefix (wine-run.sh). Debian's wine picks its 64-bit loader for a 64-bit program.
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/wine-run.sh)
