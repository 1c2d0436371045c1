find_package(GTest REQUIRED)
include(GoogleTest)
# The test HTTPS server of tests/support speaks TLS through OpenSSL.
find_package(OpenSSL REQUIRED)

# The libraries a target links, itself and everything below it.
function(sm_link_closure out target)
  set(_seen ${${out}})
  if(NOT TARGET ${target} OR target IN_LIST _seen)
    return()
  endif()
  list(APPEND _seen ${target})
  get_target_property(_links ${target} INTERFACE_LINK_LIBRARIES)
  if(_links)
    foreach(l ${_links})
      sm_link_closure(_seen ${l})
    endforeach()
  endif()
  set(${out} ${_seen} PARENT_SCOPE)
endfunction()

# One test program per tests/ folder that holds *Test.cpp files. Each links only the library of
# its folder and those below it, so a test of a lower layer cannot lean on a higher one. The game's
# folders are tested through the scenes the game builds (tests/support/GameWorld), the program
# through its executable.
set(_layer_anim engine_anim)
set(_layer_audio engine_audio)
set(_layer_backend engine_backend)
set(_layer_core engine_core)
set(_layer_device engine_device)
set(_layer_gui engine_gui)
set(_layer_input engine_input)
set(_layer_io engine_io)
set(_layer_io/web engine_io)   # the browser build's preference store, built natively
set(_layer_net engine_net engine_core)   # web requests are awaited by routines of components
set(_layer_physics2d engine_physics2d)
set(_layer_time engine_core)   # routines are started by components
set(_layer_ui engine_ui)
foreach(f app game menu sound promotion diagnostics ads sdk)
  set(_layer_${f} game_scenes)
endforeach()
set(_layer_program game_program)

set(_support_world ${CMAKE_SOURCE_DIR}/tests/support/TestWorld.cpp)
set(_support_pointer ${CMAKE_SOURCE_DIR}/tests/support/Pointer.cpp)
set(_support_game ${CMAKE_SOURCE_DIR}/tests/support/GameWorld.cpp)
set(_support_https ${CMAKE_SOURCE_DIR}/tests/support/HttpsServer.cpp)

# Adds the headless test world to a target, with the parts its linked layers offer.
function(sm_add_test_world target)
  set(_closure)
  foreach(l ${ARGN})
    sm_link_closure(_closure ${l})
  endforeach()
  set(_src)
  if(engine_core IN_LIST _closure)
    list(APPEND _src ${_support_world})
  endif()
  foreach(part io input physics2d gui)
    if(engine_${part} IN_LIST _closure)
      string(TOUPPER ${part} _p)
      target_compile_definitions(${target} PRIVATE SM_TEST_WITH_${_p}=1)
    endif()
  endforeach()
  if(engine_input IN_LIST _closure)
    list(APPEND _src ${_support_pointer})
  endif()
  if(game_scenes IN_LIST _closure)
    list(APPEND _src ${_support_game})
  endif()
  if(engine_net IN_LIST _closure)
    list(APPEND _src ${_support_https})
    target_link_libraries(${target} PRIVATE OpenSSL::SSL OpenSSL::Crypto)
  endif()
  target_sources(${target} PRIVATE ${_src})
endfunction()

# The sound tests encode real Ogg Vorbis streams.
pkg_check_modules(VORBISENC REQUIRED IMPORTED_TARGET vorbisenc vorbis ogg)

file(GLOB_RECURSE _tests CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/*Test.cpp)
set(_dirs)
foreach(t ${_tests})
  get_filename_component(d ${t} DIRECTORY)
  list(APPEND _dirs ${d})
endforeach()
list(REMOVE_DUPLICATES _dirs)
foreach(d ${_dirs})
  file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR}/tests ${d})
  string(REPLACE "/" "_" tname "test_${rel}")
  if(NOT DEFINED _layer_${rel})
    message(FATAL_ERROR "tests/${rel}: no layer is named for this folder in cmake/tests.cmake")
  endif()
  sm_test_layer(${rel} ${_layer_${rel}})
  file(GLOB _src CONFIGURE_DEPENDS ${d}/*.cpp)
  add_executable(${tname} ${_src} ${CMAKE_SOURCE_DIR}/tests/TestEnvironment.cpp)
  target_include_directories(${tname} PRIVATE ${CMAKE_SOURCE_DIR})
  target_link_libraries(${tname} PRIVATE ${_layer_${rel}} GTest::gtest GTest::gtest_main Threads::Threads)
  sm_add_test_world(${tname} ${_layer_${rel}})
  target_compile_options(${tname} PRIVATE ${SM_WARNINGS})
  target_compile_definitions(${tname} PRIVATE SM_SOURCE_DIR="${CMAKE_SOURCE_DIR}" SM_BINARY_DIR="${CMAKE_BINARY_DIR}")
  # A test that hangs fails after three minutes instead of holding the run (a sanitizer build is
  # several times slower than a release one, hence the margin).
  if(rel STREQUAL "io")
    target_link_libraries(${tname} PRIVATE PkgConfig::VORBISENC)
  elseif(rel STREQUAL "io/web")
    # In place of the SQLite store the library holds.
    target_sources(${tname} PRIVATE ${CMAKE_SOURCE_DIR}/engine/io/web/Preferences.cpp)
  endif()
  # The menu's tests check that the gate setting starts as the build sets it.
  if(rel STREQUAL "menu")
    target_compile_definitions(${tname} PRIVATE SM_GATE_ALL_LINKS_BUILD=$<BOOL:${SM_GATE_ALL_LINKS}>)
  endif()
  # Labelled by folder, so one folder's tests can be run alone (ctest -L '^menu$').
  gtest_discover_tests(${tname} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 180 LABELS ${rel})
endforeach()

# A routine made and never started does not compile; the same file with the routine kept does.
foreach(_case kept dropped)
  set(_flags -std=c++20 -fsyntax-only -Werror -I${CMAKE_SOURCE_DIR})
  if(_case STREQUAL dropped)
    list(APPEND _flags -DSM_DROP_ROUTINE)
  endif()
  add_test(NAME RoutineNodiscard.${_case}
           COMMAND ${CMAKE_CXX_COMPILER} ${_flags} ${CMAKE_SOURCE_DIR}/tests/time/compile/DroppedRoutine.cpp)
  set_tests_properties(RoutineNodiscard.${_case} PROPERTIES TIMEOUT 180)
endforeach()
set_tests_properties(RoutineNodiscard.dropped PROPERTIES WILL_FAIL TRUE)

# Every picture keeps to what the SVG renderer draws and to its size rules.
find_package(Python3 COMPONENTS Interpreter)
if(Python3_Interpreter_FOUND)
  add_test(NAME AssetsCheck COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tools/check_assets.py ${CMAKE_SOURCE_DIR}/assets/Textures)
  set_tests_properties(AssetsCheck PROPERTIES TIMEOUT 180)
  add_test(NAME AssetsCheckRefuses COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tools/check_assets_test.py)
  set_tests_properties(AssetsCheckRefuses PROPERTIES TIMEOUT 60)
endif()
