# The suite in a Windows build (tools/build-windows.sh), run under Wine by
# tools/test-windows.sh. There is no GoogleTest package for the cross
# compiler: Debian's googletest sources are compiled with it, as part of this
# build.
set(KORVEL_GTEST_SOURCE /usr/src/googletest/googletest CACHE PATH "GoogleTest's sources (the googletest package)")
if(NOT EXISTS ${KORVEL_GTEST_SOURCE}/CMakeLists.txt)
  message(FATAL_ERROR "no GoogleTest sources in ${KORVEL_GTEST_SOURCE}: install the googletest package")
endif()
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
# It names its targets GTest::gtest and GTest::gtest_main, as the package does.
add_subdirectory(${KORVEL_GTEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)

# Test files not built for Windows, each with the reason test-windows.sh
# prints for it: FILE-NAME|REASON.
set(KORVEL_WINDOWS_LEFT_OUT
  "ModelImportRunTest|korvel-scene import is not built for Windows (no model library)"
  "ModelSceneTest|tests the model importer, which is not built for Windows (no model library)"
  "PackageTest|builds and unpacks the Debian package"
  "StartupSettingsTest|drives korvel's window with xdotool on a private X server (tools/test-windows.sh runs korvel.exe without settings.atr through korvel-driver.exe instead)"
  "InputEndToEndTest|drives korvel's window with xdotool on a private X server and reads its pixels with xwd"
  "KorvelProgramTest|drives korvel's window with X11 calls on private X servers (tools/test-windows.sh drives korvel.exe with korvel-driver.exe instead)")

# M_PI and the other constants of <cmath>, which MinGW's C library keeps
# behind this macro in strict C++17.
add_compile_definitions(_USE_MATH_DEFINES)
