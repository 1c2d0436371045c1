# What `cmake --install` puts where, the desktop integration (menu entry, icons, metadata, manual
# page) and the Debian package (cpack, see scripts/package).
include(GNUInstallDirs)

# Debian keeps games and their data apart from other programs: games/ and share/games/<name>/.
# The program looks for its resources in ../share/games/<name>/assets from its own folder.
set(SM_INSTALL_BINDIR games)
set(SM_INSTALL_DATADIR share/games/shadowmatch)

install(TARGETS shadowmatch RUNTIME DESTINATION ${SM_INSTALL_BINDIR})
install(DIRECTORY ${CMAKE_SOURCE_DIR}/assets DESTINATION ${SM_INSTALL_DATADIR})

if(NOT SM_DESKTOP)
  return()
endif()

find_program(SM_RSVG_CONVERT rsvg-convert REQUIRED)  # librsvg2-bin
find_program(SM_HELP2MAN help2man REQUIRED)
find_program(SM_GZIP gzip REQUIRED)
set(_pkg ${CMAKE_SOURCE_DIR}/packaging)
set(_out ${CMAKE_BINARY_DIR}/desktop)
set(SM_DESKTOP_FILES ${_out} CACHE INTERNAL "the menu entry, metadata and manual page as built")

execute_process(COMMAND date -u -R -d "${SM_RELEASE_DATE}" OUTPUT_VARIABLE SM_RELEASE_DATE_RFC
  OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
set(SM_SCREENSHOT_URL "${SM_HOMEPAGE}/screenshots")
configure_file(${_pkg}/shadowmatch.desktop.in ${_out}/${SM_APP_ID}.desktop @ONLY)
configure_file(${_pkg}/shadowmatch.metainfo.xml.in ${_out}/${SM_APP_ID}.metainfo.xml @ONLY)
configure_file(${_pkg}/copyright.in ${_out}/copyright @ONLY)
configure_file(${_pkg}/changelog.in ${_out}/changelog @ONLY)

# Icons: the drawing, and pictures of it at the sizes menus ask for most.
set(_icons)
foreach(size 64 128 256)
  set(_png ${_out}/icons/${size}x${size}/${SM_APP_ID}.png)
  add_custom_command(OUTPUT ${_png}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${_out}/icons/${size}x${size}
    COMMAND ${SM_RSVG_CONVERT} --width=${size} --height=${size} --output=${_png} ${_pkg}/shadowmatch.svg
    DEPENDS ${_pkg}/shadowmatch.svg
    COMMENT "Icon ${size}x${size}")
  list(APPEND _icons ${_png})
  install(FILES ${_png} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
install(FILES ${_pkg}/shadowmatch.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
  RENAME ${SM_APP_ID}.svg)

# The manual page is made from --help and --version, so they never disagree. Compressed without a time stamp,
# as are the change log, so the package is the same whenever it is built.
add_custom_command(OUTPUT ${_out}/shadowmatch.6.gz
  COMMAND ${SM_HELP2MAN} --section=6 --no-info
          --include=${_pkg}/shadowmatch.h2m --output=${_out}/shadowmatch.6 $<TARGET_FILE:shadowmatch>
  COMMAND ${SM_GZIP} -9nf ${_out}/shadowmatch.6
  DEPENDS shadowmatch ${_pkg}/shadowmatch.h2m
  COMMENT "Manual page")
add_custom_command(OUTPUT ${_out}/changelog.gz
  COMMAND ${SM_GZIP} -9nkf ${_out}/changelog
  DEPENDS ${_out}/changelog)
add_custom_target(desktop_files ALL DEPENDS ${_icons} ${_out}/shadowmatch.6.gz ${_out}/changelog.gz)

install(FILES ${_out}/${SM_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${_out}/${SM_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${_out}/shadowmatch.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES ${_out}/copyright ${_out}/changelog.gz DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/shadowmatch)

# Screenshots for the metadata's links, from headless runs of the program (scripts/package makes
# them; they are published at SM_SCREENSHOT_URL).
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/screenshots/menu.png ${CMAKE_BINARY_DIR}/screenshots/level.png
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/screenshots
  COMMAND $<TARGET_FILE:shadowmatch> --headless --assets ${CMAKE_SOURCE_DIR}/assets --data-dir ${CMAKE_BINARY_DIR}/screenshots/data
          --lang en --seed 5 --seconds 2 --screenshot ${CMAKE_BINARY_DIR}/screenshots/menu.png
  COMMAND $<TARGET_FILE:shadowmatch> --headless --assets ${CMAKE_SOURCE_DIR}/assets --data-dir ${CMAKE_BINARY_DIR}/screenshots/data
          --lang en --seed 5 --autoplay --seconds 6 --screenshot ${CMAKE_BINARY_DIR}/screenshots/level.png
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${CMAKE_BINARY_DIR}/screenshots/data
  DEPENDS shadowmatch
  COMMENT "Screenshots")
add_custom_target(screenshots DEPENDS ${CMAKE_BINARY_DIR}/screenshots/menu.png ${CMAKE_BINARY_DIR}/screenshots/level.png)

# The Debian package: cpack -G DEB in the build folder gives shadowmatch_<version>_<arch>.deb.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME shadowmatch)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Shadow Match team")
set(CPACK_PACKAGE_CONTACT "${SM_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "picture puzzle for small children")
set(CPACK_PACKAGE_DESCRIPTION "Shadow Match is a picture puzzle for children of two to five. Each level
scatters dark silhouettes over a calm background; the child drags each
picture onto its own silhouette. A close drop snaps it in with a sparkle
and a sound, and when every picture is in place, balloons rise to be
popped and a new level begins.

Packs of animals, fruit and vehicles; music and sounds with a switch; six
languages (English, French, German, Portuguese, Russian and Spanish);
settings behind a parental gate.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${SM_HOMEPAGE}")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)  # dpkg-shlibdeps finds the libraries; the font is found at run time
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core")
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
include(CPack)
