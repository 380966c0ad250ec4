# The Windows packages, made by `cpack` in the windows build (scripts/windows.sh --package):
# a zip to unpack anywhere, and a 64-bit installer (NSIS) with a Start-menu entry and an
# uninstaller. Both hold pwisp.exe, the README and the licence as text, and nothing of the
# Linux desktop's files.
file(READ ${PROJECT_SOURCE_DIR}/README.md pwisp_readme)
file(READ ${PROJECT_SOURCE_DIR}/LICENSE pwisp_licence)
# Windows' own line ends, for the editors that still want them.
file(CONFIGURE OUTPUT ${PROJECT_BINARY_DIR}/windows/README.txt CONTENT "@pwisp_readme@" @ONLY NEWLINE_STYLE CRLF)
file(CONFIGURE OUTPUT ${PROJECT_BINARY_DIR}/windows/LICENSE.txt CONTENT "@pwisp_licence@" @ONLY NEWLINE_STYLE CRLF)
install(FILES ${PROJECT_BINARY_DIR}/windows/README.txt ${PROJECT_BINARY_DIR}/windows/LICENSE.txt DESTINATION .)

set(CPACK_PACKAGE_NAME pwisp)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Pigmento Wisp developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Pigmento Wisp, a code-breaking game for the classic PC display modes")
set(CPACK_PACKAGE_FILE_NAME pwisp-${PROJECT_VERSION}-windows-x64)
set(CPACK_PACKAGE_INSTALL_DIRECTORY "Pigmento Wisp")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_BINARY_DIR}/windows/LICENSE.txt)
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR "ZIP;NSIS64")
# The zip unpacks into one folder of the package's name.
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)

# The installer: per machine under Program Files, a Start-menu shortcut to the game, the
# uninstaller registered with Windows' list of programs.
# NSIS makes a 32-bit installer unless told otherwise; a 64-bit one runs where the game runs and
# needs no 32-bit subsystem (nor wine32).
set(CPACK_NSIS_DEFINES "Target amd64-unicode")
set(CPACK_NSIS_PACKAGE_NAME "Pigmento Wisp")
set(CPACK_NSIS_DISPLAY_NAME "Pigmento Wisp ${PROJECT_VERSION}")
set(CPACK_NSIS_INSTALLED_ICON_NAME pwisp.exe)
set(CPACK_NSIS_MUI_ICON ${PWISP_ICON})
set(CPACK_NSIS_MUI_UNIICON ${PWISP_ICON})
set(CPACK_NSIS_MENU_LINKS pwisp.exe "Pigmento Wisp" README.txt "Pigmento Wisp README")
set(CPACK_NSIS_ENABLE_UNINSTALL_BEFORE_INSTALL ON)
set(CPACK_NSIS_EXECUTABLES_DIRECTORY .)
set(CPACK_NSIS_MANIFEST_DPI_AWARE ON)
set(CPACK_NSIS_IGNORE_LICENSE_PAGE OFF)

include(CPack)
