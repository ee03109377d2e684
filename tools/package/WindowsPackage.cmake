# The Windows packages of a cross build (build-windows/): `cpack -G ZIP`
# makes korvel-VERSION-win64.zip, one folder to unpack anywhere, and
# `cpack -G NSIS` (Debian's nsis) an installer with a Start-menu entry and an
# uninstaller. Both hold the same flat folder: the three programs, the
# examples in examples\, korvel-demo.bat and the README. The top-level
# CMakeLists.txt puts the programs at the folder's top (CMAKE_INSTALL_BINDIR)
# and the examples in examples\ (KORVEL_EXAMPLES_DESTINATION).

install(PROGRAMS ${CMAKE_CURRENT_LIST_DIR}/korvel-demo.bat DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${CMAKE_SOURCE_DIR}/README.md DESTINATION ${CMAKE_INSTALL_BINDIR})

# korvel.exe --demo finds the demo to copy to %LOCALAPPDATA%\korvel\demo
# beside itself, at the folder's top.
set_property(SOURCE ${CMAKE_SOURCE_DIR}/src/app/DemoFolder.cpp APPEND PROPERTY
             COMPILE_DEFINITIONS KORVEL_DEMO_FROM_BIN="${KORVEL_EXAMPLES_DESTINATION}/demo")

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME korvel)
set(CPACK_PACKAGE_VENDOR Korvel)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "real-time 3D scene runtime on fixed-function OpenGL")
set(CPACK_PACKAGE_INSTALL_DIRECTORY Korvel)
set(CPACK_STRIP_FILES ON)
# The installer's licence page: none has been chosen, and the copyright file
# says so; its first line names the Linux package, this one the program.
file(READ ${CMAKE_CURRENT_LIST_DIR}/copyright KORVEL_COPYRIGHT)
string(FIND "${KORVEL_COPYRIGHT}" "\n" KORVEL_FIRST_LINE_END)
string(SUBSTRING "${KORVEL_COPYRIGHT}" ${KORVEL_FIRST_LINE_END} -1 KORVEL_COPYRIGHT)
file(WRITE ${CMAKE_BINARY_DIR}/package/licence.txt "Korvel${KORVEL_COPYRIGHT}")
set(CPACK_RESOURCE_FILE_LICENSE ${CMAKE_BINARY_DIR}/package/licence.txt)

set(CPACK_NSIS_PACKAGE_NAME Korvel)
set(CPACK_NSIS_DISPLAY_NAME "Korvel ${PROJECT_VERSION}")
# The Start-menu folder Korvel holds "Korvel Demo" (and the uninstaller's
# entry, which the installer adds itself); the uninstaller removes both.
set(CPACK_NSIS_MENU_LINKS korvel-demo.bat "Korvel Demo")
# A 64-bit installer, for 64-bit programs: it runs where they run (a Wine
# without its 32-bit half included) and installs into the 64-bit Program Files.
set(CPACK_NSIS_DEFINES "Target amd64-unicode")
include(CPack)
