# The browser build (emscripten): the libraries come from the prefix scripts/web-build makes
# (SM_WEB_PREFIX), under the same target names the desktop build gets from its packages, so the
# folders' libraries are declared once for both.
if(NOT SM_WEB_PREFIX OR NOT EXISTS "${SM_WEB_PREFIX}/lib/libSDL2.a")
  message(FATAL_ERROR "SM_WEB_PREFIX must name the library prefix scripts/web-build makes")
endif()

set(_p "${SM_WEB_PREFIX}")
# pkg-config sees only the prefix: optional desktop libraries are not found for the browser.
set(ENV{PKG_CONFIG_LIBDIR} "${_p}/lib/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")
find_package(PkgConfig)
# Routines hand over to each other with tail calls (symmetric transfer), which WebAssembly has
# as a feature of its own (in every current browser engine).
set(_web_flags -fexceptions -mtail-call)
# For size: the page is downloaded on a phone's link, and the game's frames are far from busy.
set(CMAKE_C_FLAGS_RELEASE "-Oz -DNDEBUG")
set(CMAKE_CXX_FLAGS_RELEASE "-Oz -DNDEBUG")
# The standard library pieces emscripten's libc++ lacks.
include_directories(BEFORE SYSTEM ${CMAKE_SOURCE_DIR}/web/compat)
add_compile_options(${_web_flags} -Wno-deprecated-experimental-coroutine)
add_link_options(${_web_flags})

function(_sm_web_lib target)
  add_library(${target} INTERFACE IMPORTED GLOBAL)
  set_target_properties(${target} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${ARGV1}")
  if(ARGC GREATER 2)
    set_target_properties(${target} PROPERTIES INTERFACE_LINK_LIBRARIES "${ARGV2}")
  endif()
endfunction()

set(_inc "${_p}/include")
_sm_web_lib(SDL2::SDL2 "${_inc};${_inc}/SDL2" "${_p}/lib/libSDL2.a")
_sm_web_lib(PkgConfig::SDL2_IMAGE "${_inc}/SDL2" "${_p}/lib/libSDL2_image.a;${_p}/lib/libpng16.a;${_p}/lib/libjpeg.a;${_p}/lib/libz.a;SDL2::SDL2")
_sm_web_lib(PkgConfig::SDL2_TTF "${_inc}/SDL2" "${_p}/lib/libSDL2_ttf.a;${_p}/lib/libfreetype.a;${_p}/lib/libz.a;SDL2::SDL2")
_sm_web_lib(PkgConfig::SDL2_MIXER "${_inc}/SDL2" "${_p}/lib/libSDL2_mixer.a;SDL2::SDL2")
# Ogg lengths are read with libvorbisfile where the prefix has it; without it an Ogg clip is refused.
if(EXISTS "${_p}/lib/libvorbisfile.a")
  _sm_web_lib(PkgConfig::VORBISFILE "${_inc}" "${_p}/lib/libvorbisfile.a;${_p}/lib/libvorbis.a;${_p}/lib/libogg.a")
else()
  add_library(PkgConfig::VORBISFILE INTERFACE IMPORTED GLOBAL)
  set_target_properties(PkgConfig::VORBISFILE PROPERTIES INTERFACE_COMPILE_DEFINITIONS SM_NO_VORBISFILE=1)
endif()
_sm_web_lib(PkgConfig::PLIST "${_inc}" "${_p}/lib/libplist-2.0.a")
# No libcurl in the browser: the web client has its own source there (engine/net/web).
add_library(PkgConfig::CURL INTERFACE IMPORTED GLOBAL)
# No SQLite either: the preference store has a source of its own there (engine/io/web).
add_library(PkgConfig::SQLITE3 INTERFACE IMPORTED GLOBAL)
_sm_web_lib(PkgConfig::PNG "${_inc}" "${_p}/lib/libpng16.a;${_p}/lib/libz.a")
_sm_web_lib(ZLIB::ZLIB "${_inc}" "${_p}/lib/libz.a")
_sm_web_lib(fmt::fmt "${_inc}" "${_p}/lib/libfmt.a")
_sm_web_lib(nlohmann_json::nlohmann_json "${_inc}")
# No font matching in the browser: the faces are packed with the build.
add_library(PkgConfig::FONTCONFIG INTERFACE IMPORTED GLOBAL)
# The browser build has no threads (they would need a cross-origin isolated page).
add_library(Threads::Threads INTERFACE IMPORTED GLOBAL)
# Neither tests, benchmarks nor the desktop integration are built for the browser.
set(SM_BUILD_TESTS OFF CACHE BOOL "" FORCE)
set(SM_BUILD_BENCH OFF CACHE BOOL "" FORCE)
set(SM_DESKTOP OFF CACHE BOOL "" FORCE)
set(SM_WEB ON)
