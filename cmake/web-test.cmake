# The browser test (label "web": ctest -L web), there when emscripten, node and chromium are
# installed. It tests the site scripts/web-build made in build-web/ and is skipped without one.
find_program(SM_EMCC emcc)
find_program(SM_NODE node)
find_program(SM_CHROMIUM chromium)
if(SM_EMCC AND SM_NODE AND SM_CHROMIUM)
  add_test(NAME web.browser COMMAND ${CMAKE_SOURCE_DIR}/tests/web/run)
  # Alone: a browser takes the machine, and other tests keep time.
  set_tests_properties(web.browser PROPERTIES LABELS web TIMEOUT 600 SKIP_RETURN_CODE 77 RUN_SERIAL TRUE
    ENVIRONMENT "SM_WEB_SITE=${CMAKE_SOURCE_DIR}/build-web/site;SM_CHROMIUM=${SM_CHROMIUM}")
endif()
# The browser build's cut fonts hold every character of the texts (runs without a browser build).
add_test(NAME web.fonts COMMAND /usr/bin/python3 ${CMAKE_SOURCE_DIR}/tests/web/fonts_test.py)
set_tests_properties(web.fonts PROPERTIES LABELS web TIMEOUT 120 SKIP_RETURN_CODE 77)
