# What an installed korvel brings besides the programs and the examples: the
# manual pages, the menu entry with its icon, the README and copyright file,
# and the Debian package that holds them all (`cpack -G DEB` in the build, or
# the `package` target).

# The manual pages are made by help2man from each program's --help and
# --version, the one place the usage is written, so they cannot drift from it
# (read through man-help.sh, which marks the Keys: heading as a section).
find_program(KORVEL_HELP2MAN help2man)
find_program(KORVEL_GZIP gzip)
set(KORVEL_MAN_DIR ${CMAKE_BINARY_DIR}/man)
# Dates in the pages and the changelog come from the last commit, so the same
# source makes the same package.
execute_process(COMMAND git log -1 --format=%ct WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}
                OUTPUT_VARIABLE KORVEL_SOURCE_EPOCH OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
# Outside a git checkout they are the day of the build.
set(KORVEL_MAN_ENV)
if(KORVEL_SOURCE_EPOCH MATCHES "^[0-9]+$")
  set(ENV{SOURCE_DATE_EPOCH} ${KORVEL_SOURCE_EPOCH})
  set(KORVEL_MAN_ENV SOURCE_DATE_EPOCH=${KORVEL_SOURCE_EPOCH})
endif()

set(KORVEL_MAN_PAGES korvel korvel-scene korvel-render)
set(KORVEL_MAN_NAME_korvel "run the scenes of a Korvel scene folder")
set(KORVEL_MAN_NAME_korvel-scene "check, import and write Korvel scenes")
set(KORVEL_MAN_NAME_korvel-render "run a Korvel scene off screen and keep its last frame")

if(KORVEL_HELP2MAN AND KORVEL_GZIP AND TARGET korvel-scene)
  set(KORVEL_MAN_FILES)
  foreach(program ${KORVEL_MAN_PAGES})
    set(page ${KORVEL_MAN_DIR}/${program}.1)
    add_custom_command(OUTPUT ${page}.gz
      COMMAND ${CMAKE_COMMAND} -E make_directory ${KORVEL_MAN_DIR}
      COMMAND ${CMAKE_COMMAND} -E env ${KORVEL_MAN_ENV} KORVEL_MAN_PROGRAM=$<TARGET_FILE:${program}>
              ${KORVEL_HELP2MAN} --no-info --section=1 --name=${KORVEL_MAN_NAME_${program}}
              --source=Korvel --manual=Korvel
              --include=${CMAKE_CURRENT_LIST_DIR}/man-see-also.h2m
              --output=${page} ${CMAKE_CURRENT_LIST_DIR}/man-help.sh
      COMMAND ${KORVEL_GZIP} -9nf ${page}
      DEPENDS ${program} ${CMAKE_CURRENT_LIST_DIR}/man-see-also.h2m ${CMAKE_CURRENT_LIST_DIR}/man-help.sh
      COMMENT "Writing the manual page of ${program}"
      VERBATIM)
    list(APPEND KORVEL_MAN_FILES ${page}.gz)
  endforeach()
  # A sanitized build is for tests, not for shipping: its pages are made
  # only on request, as the sanitizers' reports would spoil them.
  if(KORVEL_SANITIZE OR KORVEL_FUZZ)
    add_custom_target(man DEPENDS ${KORVEL_MAN_FILES})
    install(FILES ${KORVEL_MAN_FILES} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 OPTIONAL)
  else()
    add_custom_target(man ALL DEPENDS ${KORVEL_MAN_FILES})
    install(FILES ${KORVEL_MAN_FILES} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  endif()
else()
  message(WARNING "help2man, gzip or the tools are missing: no manual pages (tools/install-deps.sh installs help2man)")
endif()

install(FILES ${CMAKE_CURRENT_LIST_DIR}/korvel.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/korvel.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES ${CMAKE_SOURCE_DIR}/README.md ${CMAKE_CURRENT_LIST_DIR}/copyright
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/korvel)

# The package's maintainer; the default is the repository's own identity.
set(KORVEL_PACKAGE_MAINTAINER "Korvel maintainers <maintainers@users.noreply.c-seed-46ca7b29.example>"
    CACHE STRING "Maintainer field of the Debian package")

# Debian wants a changelog in every package; this one names the version built.
string(TIMESTAMP KORVEL_CHANGELOG_DATE "%a, %d %b %Y %H:%M:%S +0000" UTC)
file(WRITE ${CMAKE_BINARY_DIR}/package/changelog
     "korvel (${PROJECT_VERSION}) unstable; urgency=medium\n\n"
     "  * Built from the project's source tree; the README tells what is new.\n\n"
     " -- ${KORVEL_PACKAGE_MAINTAINER}  ${KORVEL_CHANGELOG_DATE}\n")
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/package/changelog.gz
  COMMAND ${KORVEL_GZIP} -9nkf ${CMAKE_BINARY_DIR}/package/changelog
  DEPENDS ${CMAKE_BINARY_DIR}/package/changelog VERBATIM)
add_custom_target(package_changelog ALL DEPENDS ${CMAKE_BINARY_DIR}/package/changelog.gz)
install(FILES ${CMAKE_BINARY_DIR}/package/changelog.gz DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/korvel)

# The installed program finds the demo to copy from its own bin/ folder, so
# the tree works wherever it is unpacked.
file(RELATIVE_PATH KORVEL_DEMO_FROM_BIN ${CMAKE_INSTALL_FULL_BINDIR}
     ${CMAKE_INSTALL_FULL_DATADIR}/korvel/examples/demo)
set_property(SOURCE ${CMAKE_SOURCE_DIR}/src/app/DemoFolder.cpp APPEND PROPERTY
             COMPILE_DEFINITIONS KORVEL_DEMO_FROM_BIN="${KORVEL_DEMO_FROM_BIN}")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME korvel)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${KORVEL_PACKAGE_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "real-time 3D scene runtime on fixed-function OpenGL")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "\
Korvel reads a scene folder (settings, geometry, attribute files and TGA or
SGI textures), draws one view per player every frame and moves the players
under gravity with collide-and-slide, driven by keyboard, mouse or joystick.

The package holds the program, the scene tool korvel-scene (checks scene
folders, imports models, writes levels), korvel-render (runs a scene off
screen and keeps its last frame), two example scenes and a menu entry that
starts the demo.")
# The libraries the programs link come from dpkg-shlibdeps; what they open
# at run time is named here: a Courier-like face for the frame-rate readout
# (fontconfig stands Liberation Mono in for Courier New) and Mesa's drivers.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-liberation | fonts-liberation2, libgl1-mesa-dri")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
