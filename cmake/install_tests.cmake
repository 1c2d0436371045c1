# Tests of what a user installs: the play build, the package and the desktop files.
set(_t ${CMAKE_SOURCE_DIR}/tests/install)

# The program test checks --version against the project's.
if(TARGET test_program)
  target_compile_definitions(test_program PRIVATE SM_VERSION="${PROJECT_VERSION}")
endif()

add_test(NAME PlayBuildHasNoTestPrograms
  COMMAND ${_t}/play_build_test.sh ${CMAKE_SOURCE_DIR} ${CMAKE_BINARY_DIR}/play-build-test)
set_tests_properties(PlayBuildHasNoTestPrograms PROPERTIES TIMEOUT 120)

if(NOT SM_DESKTOP)
  return()
endif()

add_test(NAME DesktopFileValidates
  COMMAND ${_t}/if_installed.sh desktop-file-validate ${SM_DESKTOP_FILES}/${SM_APP_ID}.desktop)
add_test(NAME MetainfoValidates
  COMMAND ${_t}/if_installed.sh appstreamcli validate --no-net ${SM_DESKTOP_FILES}/${SM_APP_ID}.metainfo.xml)

# The package is made by the tests' own set-up (cpack into a folder of its own), so a plain
# ./scripts/test checks the package of the tree it built.
set(_deb_dir ${CMAKE_BINARY_DIR}/package-test)
set(_deb ${_deb_dir}/shadowmatch_${PROJECT_VERSION}_amd64.deb)
execute_process(COMMAND dpkg --print-architecture OUTPUT_VARIABLE _arch OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
if(_arch)
  set(_deb ${_deb_dir}/shadowmatch_${PROJECT_VERSION}_${_arch}.deb)
endif()
add_test(NAME PackageBuilds
  COMMAND ${CMAKE_COMMAND} -E env --unset=DESTDIR
          ${CMAKE_CPACK_COMMAND} -G DEB --config ${CMAKE_BINARY_DIR}/CPackConfig.cmake -B ${_deb_dir})
add_test(NAME PackageRunsFromItsUnpackedFolder COMMAND ${_t}/package_test.sh ${_deb} ${SM_APP_ID})
add_test(NAME PackageLintian
  COMMAND ${_t}/if_installed.sh lintian --fail-on error --info ${_deb})
set_tests_properties(PackageBuilds PROPERTIES FIXTURES_SETUP DebianPackage TIMEOUT 300)
set_tests_properties(PackageRunsFromItsUnpackedFolder PackageLintian PROPERTIES FIXTURES_REQUIRED DebianPackage TIMEOUT 120)
set_tests_properties(DesktopFileValidates MetainfoValidates PackageLintian PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 60)
