# What makes pwisp.exe a Windows program: the GUI subsystem (no console window beside the game),
# the icon, version information and an application manifest (UTF-8 as the narrow code page, so
# paths and the script file's name are UTF-8 as on Linux), and a static link, so the program
# and the tests import only the system's DLLs.
enable_language(RC)
add_link_options(-static)
# GCC 12 warns of overlapping copies inside libstdc++'s own std::string code when it inlines it
# at -O3 (a false positive of that release, fixed in GCC 13); the Linux trees build at -O0 with
# GCC and with Clang, where it does not arise.
add_compile_options(-Wno-restrict)

find_package(Python3 REQUIRED COMPONENTS Interpreter)

set(PWISP_VERSION_COMMAS "${PROJECT_VERSION_MAJOR},${PROJECT_VERSION_MINOR},${PROJECT_VERSION_PATCH},0")
set(PWISP_VERSION_QUAD "${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}.${PROJECT_VERSION_PATCH}.0")
file(STRINGS ${PROJECT_SOURCE_DIR}/LICENSE PWISP_COPYRIGHT REGEX "^Copyright" LIMIT_COUNT 1)

# The icon holds the committed hicolor pictures (tools/make_icons draws them) as they are.
set(PWISP_ICON ${PROJECT_BINARY_DIR}/windows/pwisp.ico)
set(pwisp_icon_sizes 16 32 48 64 128 256)
set(pwisp_icon_pictures)
foreach(size IN LISTS pwisp_icon_sizes)
  list(APPEND pwisp_icon_pictures
       ${PROJECT_SOURCE_DIR}/data/icons/hicolor/${size}x${size}/apps/io.github.pigmentowisp.PigmentoWisp.png)
endforeach()
add_custom_command(
  OUTPUT ${PWISP_ICON}
  COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/tools/make_ico.py ${PWISP_ICON} ${pwisp_icon_pictures}
  DEPENDS ${PROJECT_SOURCE_DIR}/tools/make_ico.py ${pwisp_icon_pictures}
  COMMENT "Packing the icon"
  VERBATIM)

set(PWISP_MANIFEST ${PROJECT_BINARY_DIR}/windows/pwisp.manifest)
configure_file(${PROJECT_SOURCE_DIR}/app/windows/pwisp.manifest ${PWISP_MANIFEST} @ONLY)
configure_file(${PROJECT_SOURCE_DIR}/app/windows/pwisp.rc.in ${PROJECT_BINARY_DIR}/windows/pwisp.rc @ONLY)
add_custom_target(pwisp_icon DEPENDS ${PWISP_ICON})

# The game's own program: GUI subsystem, resources, and the parent's console for its streams.
function(pwisp_windows_program target)
  set_target_properties(${target} PROPERTIES WIN32_EXECUTABLE ON)
  target_sources(${target} PRIVATE ${PROJECT_SOURCE_DIR}/app/windows/attach_console.cpp
                                   ${PROJECT_BINARY_DIR}/windows/pwisp.rc)
  set_source_files_properties(${PROJECT_BINARY_DIR}/windows/pwisp.rc TARGET_DIRECTORY ${target} PROPERTIES
                              OBJECT_DEPENDS "${PWISP_ICON};${PWISP_MANIFEST}")
  add_dependencies(${target} pwisp_icon)
endfunction()
