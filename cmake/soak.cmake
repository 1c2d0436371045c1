# The soak test (label soak, left out of scripts/test and the sanitizer step):
#   ctest --test-dir build -L soak --output-on-failure
add_executable(soak_levels ${CMAKE_SOURCE_DIR}/tests/soak/soak_levels.cpp)
target_compile_options(soak_levels PRIVATE ${SM_WARNINGS})
add_dependencies(soak_levels shadowmatch)
add_test(NAME Soak.TenThousandLevels COMMAND soak_levels $<TARGET_FILE:shadowmatch> ${CMAKE_SOURCE_DIR}/assets
         ${CMAKE_SOURCE_DIR}/tests/soak/ads-fill.json 10000)
set_tests_properties(Soak.TenThousandLevels PROPERTIES LABELS soak TIMEOUT 1800)
