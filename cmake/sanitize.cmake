# A sanitizer build: the program carries the leak suppressions itself (the test programs get them
# from tests/TestEnvironment.cpp).
if(SM_SANITIZE AND TARGET shadowmatch)
  target_sources(shadowmatch PRIVATE ${CMAKE_SOURCE_DIR}/tests/sanitize/SanitizerOptions.cpp)
endif()
