# The settings of the build that scripts/play makes (cmake -C cmake/play.cmake): the program and
# what it links, nothing else, so a first start on a fresh clone is short.
set(CMAKE_BUILD_TYPE Release CACHE STRING "")
set(SM_BUILD_TESTS OFF CACHE BOOL "")
set(SM_BUILD_BENCH OFF CACHE BOOL "")
set(SM_DESKTOP OFF CACHE BOOL "")
