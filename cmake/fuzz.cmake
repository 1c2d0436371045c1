# Fuzz targets: tests/fuzz/fuzz_<name>.cpp, each with its seed corpus in tests/fuzz/corpus/<name>/.
# Each is also a test that runs the target once over its corpus (seconds); scripts/fuzz NAME
# SECONDS fuzzes one for as long as asked.
if(NOT SM_FUZZ)
  return()
endif()
if(SM_FUZZ_COVERAGE)
  # Only the engine's libraries, where the parsers are: clang 14 cannot build some
  # coroutine code with both address checks and coverage ("cannot represent a difference across
  # sections"), and the tests and the game's libraries need no coverage.
  # The sound library is left out too: it holds no parser, and its device's rest is a routine
  # that meets the same fault.
  set(_covered ${SM_ENGINE_LIBS})
  list(REMOVE_ITEM _covered engine_audio)
  foreach(lib ${_covered})
    target_compile_options(${lib} PRIVATE -fsanitize=fuzzer-no-link)
  endforeach()
endif()
file(GLOB _fuzzers CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/fuzz/fuzz_*.cpp)
foreach(f ${_fuzzers})
  get_filename_component(target ${f} NAME_WE)
  string(REGEX REPLACE "^fuzz_" "" name ${target})
  add_executable(${target} ${f})
  target_include_directories(${target} PRIVATE ${CMAKE_SOURCE_DIR})
  target_link_libraries(${target} PRIVATE ${SM_ENGINE_LIBS} ${SM_GAME_LIBS})
  target_compile_options(${target} PRIVATE ${SM_WARNINGS} -fsanitize=fuzzer-no-link)
  target_link_options(${target} PRIVATE -fsanitize=fuzzer)
  add_test(NAME Fuzz.${name}.corpus
           COMMAND ${target} -runs=0 ${CMAKE_SOURCE_DIR}/tests/fuzz/corpus/${name})
  set_tests_properties(Fuzz.${name}.corpus PROPERTIES TIMEOUT 300 LABELS fuzz)
endforeach()
