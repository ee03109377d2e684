# One static library for each folder of src/ (korvel_<folder>), linking the
# libraries of the folders its line in src/README.md names after "Includes
# and links:", the list tests/layout/LayeringTest.cpp holds the includes to.
# The program, the tools, the tests and the benchmarks link the top ones and
# get the rest, in floor order, through them.
#
# Archive order alone does not hold the links: an object pulled in for one
# reference resolves any later one, so a call up to a folder whose object is
# in the program anyway links. Each floor therefore also links a check
# program of all its objects (whole archive) with only the libraries below
# it; any call up, or sideways, is an undefined reference there and fails
# the build.

file(READ ${CMAKE_SOURCE_DIR}/src/README.md KORVEL_FLOOR_TEXT)
# A line of the list per element: what would split or join CMake's lists goes.
string(REGEX REPLACE "[][;]" " " KORVEL_FLOOR_TEXT "${KORVEL_FLOOR_TEXT}")
string(REPLACE "\n" ";" KORVEL_FLOOR_TEXT "${KORVEL_FLOOR_TEXT}")
set(KORVEL_FLOORS "")
foreach(line IN LISTS KORVEL_FLOOR_TEXT)
  if(NOT line MATCHES "^- `([a-z]+)/`:")
    continue()
  endif()
  set(floor ${CMAKE_MATCH_1})
  if(NOT line MATCHES "Includes and links: ([a-z, ]+)\\.")
    message(FATAL_ERROR "src/README.md: the line of ${floor}/ says nothing of what it includes and links")
  endif()
  string(REPLACE "," ";" below "${CMAKE_MATCH_1}")
  set(KORVEL_FLOOR_${floor}_BELOW "")
  foreach(name IN LISTS below)
    string(STRIP "${name}" name)
    if(NOT name STREQUAL "nothing")
      list(APPEND KORVEL_FLOOR_${floor}_BELOW ${name})
    endif()
  endforeach()
  list(APPEND KORVEL_FLOORS ${floor})
endforeach()

foreach(floor IN LISTS KORVEL_FLOORS)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/${floor}/*.cpp)
  list(REMOVE_ITEM sources ${CMAKE_SOURCE_DIR}/src/app/main.cpp)
  # Each system's own folders of the platform; the other systems' stay out.
  foreach(other ${KORVEL_PLATFORM_OTHERS})
    list(FILTER sources EXCLUDE REGEX "/src/platform/${other}/")
  endforeach()
  add_library(korvel_${floor} STATIC ${sources})
  target_include_directories(korvel_${floor} PUBLIC ${CMAKE_SOURCE_DIR}/src)
  target_compile_options(korvel_${floor} PUBLIC ${KORVEL_FP} PRIVATE ${KORVEL_WARNINGS})
  # --version of the program and the tools.
  target_compile_definitions(korvel_${floor} PUBLIC KORVEL_VERSION="${PROJECT_VERSION}")
  foreach(below IN LISTS KORVEL_FLOOR_${floor}_BELOW)
    target_link_libraries(korvel_${floor} PUBLIC korvel_${below})
  endforeach()
endforeach()

target_link_libraries(korvel_platform PUBLIC ${KORVEL_SYSTEM_LIBRARIES} Threads::Threads)
if(NOT WIN32)
  target_link_libraries(korvel_platform PRIVATE PkgConfig::SDL2 PkgConfig::FREETYPE PkgConfig::FONTCONFIG)
endif()
# The screenshots' PNG writer.
target_link_libraries(korvel_render PRIVATE PkgConfig::STB)

# korvel_floor_link_check(NAME FLOOR [EXTRA library...] [EXCLUDE_FROM_ALL])
# links program NAME of every object of FLOOR's library, and of the EXTRA
# libraries, with the libraries of the floors below FLOOR only.
function(korvel_floor_link_check name floor)
  cmake_parse_arguments(PARSE_ARGV 2 CHECK "EXCLUDE_FROM_ALL" "" "EXTRA")
  set(exclude "")
  if(CHECK_EXCLUDE_FROM_ALL)
    set(exclude EXCLUDE_FROM_ALL)
  endif()
  add_executable(${name} ${exclude} ${CMAKE_SOURCE_DIR}/cmake/FloorLinkCheck.cpp)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/floor-links)
  set(archives "")
  foreach(library korvel_${floor} ${CHECK_EXTRA})
    list(APPEND archives $<TARGET_FILE:${library}>)
    add_dependencies(${name} ${library})
  endforeach()
  # The floor's library once more after its objects brings what it links:
  # the floors below it and the system's libraries, nothing else.
  target_link_libraries(${name} PRIVATE -Wl,--whole-archive ${archives} -Wl,--no-whole-archive korvel_${floor})
endfunction()

add_custom_target(korvel_floor_links ALL)
foreach(floor IN LISTS KORVEL_FLOORS)
  korvel_floor_link_check(korvel-floor-${floor} ${floor})
  add_dependencies(korvel_floor_links korvel-floor-${floor})
endforeach()
