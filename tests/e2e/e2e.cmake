# The end-to-end tests run the built korvel-render; a build without the tool
# leaves its name empty and the tests skip.
foreach(test_file ${KORVEL_TEST_FILES})
  if(test_file MATCHES "/e2e/")
    get_filename_component(test_name ${test_file} NAME_WE)
    target_compile_definitions(${test_name} PRIVATE KORVEL_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
    if(TARGET korvel-render)
      # The tools' build provides stb (pictures) and the example layout.
      target_link_libraries(${test_name} PRIVATE korvel_scene_tools PkgConfig::STB)
      target_compile_definitions(${test_name} PRIVATE KORVEL_RENDER="$<TARGET_FILE:korvel-render>")
      add_dependencies(${test_name} korvel-render)
      # The replay test holds the program to what it holds the tool to.
      if(test_name STREQUAL "ReplayTest" AND TARGET korvel)
        target_compile_definitions(${test_name} PRIVATE KORVEL_PROGRAM="$<TARGET_FILE:korvel>")
        add_dependencies(${test_name} korvel)
      endif()
      if(TARGET korvel-scene)
        add_dependencies(${test_name} korvel-scene)
      endif()
    endif()
  endif()
endforeach()
