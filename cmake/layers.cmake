# The layers, and the two checks that keep them. Every library is made by sm_library (in the
# top-level file, game.cmake) and states its dependencies there, once; this file records each
# library's folders and, at the end of configuring, writes them with the dependencies to
# layers.json in the build folder. From it:
# - the link check: each library is also linked, whole, into a program of its own
#   (<library>_links) with only what it declares; a call into anything else is an undefined
#   reference and fails the build, with a line naming the source file and the rule;
# - the include check (test LayersInclude, so ./scripts/test): no file of a library's folders
#   includes a header of a library it does not depend on, directly or through the ones it
#   declares; the folders of the backend library keep an order of their own (sm_folder_rule).
# tools/check_layers.py does both.
find_package(Python3 COMPONENTS Interpreter)
set(SM_LAYERS_JSON ${CMAKE_BINARY_DIR}/layers.json)

# The link check is made with the test programs, for a native build.
if(SM_BUILD_TESTS AND NOT EMSCRIPTEN)
  set(_sm_check_layers ON)
else()
  set(_sm_check_layers OFF)
endif()
option(SM_CHECK_LAYERS "link each library alone against what it declares (fails the build on a call upwards)"
       ${_sm_check_layers})

# Records that library `name` is made of the files of these folders (relative to the source root).
# Called again for a library, it adds folders (one whose files only another platform builds).
function(sm_layer name)
  set_property(TARGET ${name} APPEND PROPERTY SM_FOLDERS ${ARGN})
  get_property(_layers GLOBAL PROPERTY SM_LAYERS)
  if(name IN_LIST _layers)
    return()
  endif()
  set_property(GLOBAL APPEND PROPERTY SM_LAYERS ${name})
  if(NOT SM_CHECK_LAYERS)
    return()
  endif()
  add_executable(${name}_links ${CMAKE_SOURCE_DIR}/cmake/link_check.cpp)
  if(CMAKE_VERSION VERSION_LESS 3.24)
    target_link_libraries(${name}_links PRIVATE -Wl,--whole-archive ${name} -Wl,--no-whole-archive)
  else()
    target_link_libraries(${name}_links PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,${name}>")
  endif()
  if(Python3_Interpreter_FOUND)
    set_property(TARGET ${name}_links PROPERTY RULE_LAUNCH_LINK
      "${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tools/check_layers.py link ${name} ${SM_LAYERS_JSON} --")
  endif()
endfunction()

# Within one library: files of `folder` include headers only of their own folder and of these.
function(sm_folder_rule folder)
  list(JOIN ARGN "," _to)
  set_property(GLOBAL APPEND PROPERTY SM_FOLDER_RULES "${folder}=${_to}")
endfunction()

# Test programs: files of tests/<folder> include what the program links (see tests.cmake).
function(sm_test_layer folder)
  list(JOIN ARGN "," _to)
  set_property(GLOBAL APPEND PROPERTY SM_TEST_LAYERS "${folder}=${_to}")
endfunction()

# Appends the "from=to1,to2" entries of a global property to the JSON text in `out` as
# "<prefix>from": ["to1", "to2"] members, comma-separated.
function(_sm_json_rules property prefix out)
  set(_json "${${out}}")
  set(_sep "")
  get_property(_rules GLOBAL PROPERTY ${property})
  foreach(r ${_rules})
    string(REGEX MATCH "^[^=]*" _from "${r}")
    string(REGEX REPLACE "^[^=]*=" "" _to "${r}")
    string(REPLACE "," ";" _to "${_to}")
    set(_t)
    foreach(t ${_to})
      list(APPEND _t "\"${t}\"")
    endforeach()
    list(JOIN _t ", " _t)
    string(APPEND _json "${_sep}\n    \"${prefix}${_from}\": [${_t}]")
    set(_sep ",")
  endforeach()
  set(${out} "${_json}" PARENT_SCOPE)
endfunction()

function(_sm_write_layers)
  get_property(_layers GLOBAL PROPERTY SM_LAYERS)
  set(_json "{\n  \"libraries\": {")
  set(_sep "")
  foreach(l ${_layers})
    get_target_property(_folders ${l} SM_FOLDERS)
    get_target_property(_links ${l} LINK_LIBRARIES)
    set(_deps)
    foreach(d ${_links})
      if(d IN_LIST _layers)
        list(APPEND _deps "\"${d}\"")
      endif()
    endforeach()
    set(_f)
    foreach(f ${_folders})
      list(APPEND _f "\"${f}\"")
    endforeach()
    list(JOIN _deps ", " _deps)
    list(JOIN _f ", " _f)
    string(APPEND _json "${_sep}\n    \"${l}\": {\"folders\": [${_f}], \"deps\": [${_deps}]}")
    set(_sep ",")
  endforeach()
  string(APPEND _json "\n  },\n  \"folderRules\": {")
  _sm_json_rules(SM_FOLDER_RULES "" _json)
  string(APPEND _json "\n  },\n  \"tests\": {")
  _sm_json_rules(SM_TEST_LAYERS "tests/" _json)
  string(APPEND _json "\n  }\n}\n")
  file(WRITE ${SM_LAYERS_JSON}.new "${_json}")
  file(COPY_FILE ${SM_LAYERS_JSON}.new ${SM_LAYERS_JSON} ONLY_IF_DIFFERENT)
  file(REMOVE ${SM_LAYERS_JSON}.new)
  if(Python3_Interpreter_FOUND AND SM_BUILD_TESTS AND NOT EMSCRIPTEN)
    add_test(NAME LayersInclude
             COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tools/check_layers.py includes ${SM_LAYERS_JSON}
                     ${CMAKE_SOURCE_DIR})
    set_tests_properties(LayersInclude PROPERTIES TIMEOUT 60)
    add_test(NAME LayersCheckRefuses COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tools/check_layers_test.py)
    set_tests_properties(LayersCheckRefuses PROPERTIES TIMEOUT 60)
  endif()
endfunction()
cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL _sm_write_layers)
