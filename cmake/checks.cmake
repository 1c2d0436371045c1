# Checking builds. SM_SANITIZE: AddressSanitizer (leaks included) and UndefinedBehaviorSanitizer
# over the whole tree; the leak checker reads tests/sanitize/lsan.supp (leaks of system libraries
# that are not ours to fix). SM_FUZZ: the fuzz targets of tests/fuzz (clang's libFuzzer), each also
# a test that replays its seed corpus; SM_FUZZ_COVERAGE instruments the libraries under test for the
# fuzzer's guidance (scripts/fuzz), which a corpus replay does not need.
option(SM_SANITIZE "build with address and undefined-behaviour sanitizers" OFF)
option(SM_FUZZ "build the fuzz targets (needs clang) and replay their corpus as tests" OFF)
option(SM_FUZZ_COVERAGE "instrument the libraries for the fuzzer's guidance" ON)

if(SM_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
  add_compile_definitions(SM_LSAN_SUPPRESSIONS="${CMAKE_SOURCE_DIR}/tests/sanitize/lsan.supp")
endif()

if(SM_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "SM_FUZZ needs clang's libFuzzer: configure with -DCMAKE_CXX_COMPILER=clang++-14")
  endif()
endif()
