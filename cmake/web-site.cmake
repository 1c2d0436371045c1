# The browser build's site: the program as .js/.wasm with its resources and fonts packed in a .data
# file, the speech of each language in a file of its own, the page, the web app manifest with the
# icon, and the service worker that keeps it offline. Everything is made small for the download:
# the code for size (-Oz, then binaryen's wasm-opt), the sounds as Ogg, the fonts cut to the
# characters the texts use, and each file stored compressed beside itself (.br, .gz).
set(SM_WEB_FONT_DIR "/usr/share/fonts/truetype/dejavu" CACHE PATH "folder of the DejaVu faces packed with the build")
foreach(_face DejaVuSans.ttf DejaVuSans-Bold.ttf)
  if(NOT EXISTS "${SM_WEB_FONT_DIR}/${_face}")
    message(FATAL_ERROR "${SM_WEB_FONT_DIR}/${_face} is missing (Debian package fonts-dejavu-core)")
  endif()
endforeach()
find_program(SM_WASM_OPT wasm-opt REQUIRED)  # binaryen
find_program(SM_BROTLI brotli REQUIRED)
find_program(SM_GZIP gzip REQUIRED)
find_program(SM_SOX sox REQUIRED)

# The resources as the browser build packs them (web/stage_assets.py): the stamp is touched
# only by a run, the files it makes are only those that changed.
set(SM_WEB_STAGE ${CMAKE_BINARY_DIR}/stage)
file(GLOB_RECURSE _sm_assets CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/assets/*)
add_custom_command(OUTPUT ${SM_WEB_STAGE}/stamp
  COMMAND /usr/bin/python3 ${CMAKE_SOURCE_DIR}/web/stage_assets.py ${CMAKE_SOURCE_DIR}/assets ${SM_WEB_FONT_DIR} ${SM_WEB_STAGE}
  COMMAND ${CMAKE_COMMAND} -E touch ${SM_WEB_STAGE}/stamp
  DEPENDS ${_sm_assets} ${CMAKE_SOURCE_DIR}/web/stage_assets.py
  COMMENT "resources staged for the browser")
add_custom_target(shadowmatch_stage DEPENDS ${SM_WEB_STAGE}/stamp)

# The preference store is a JSON file written whole instead of an SQLite database.
get_target_property(_io_src engine_io SOURCES)
list(FILTER _io_src EXCLUDE REGEX "/engine/io/Preferences\\.cpp$")
list(APPEND _io_src ${CMAKE_SOURCE_DIR}/engine/io/web/Preferences.cpp)
set_property(TARGET engine_io PROPERTY SOURCES ${_io_src})

# The web client speaks through the page's fetch instead of libcurl and threads.
get_target_property(_net_src engine_net SOURCES)
list(FILTER _net_src EXCLUDE REGEX "/engine/net/WebClient\\.cpp$")
list(APPEND _net_src ${CMAKE_SOURCE_DIR}/engine/net/web/WebClient.cpp)
set_property(TARGET engine_net PROPERTY SOURCES ${_net_src})

set_target_properties(shadowmatch PROPERTIES SUFFIX ".js")
add_dependencies(shadowmatch shadowmatch_stage)
target_link_options(shadowmatch PRIVATE
  "SHELL:--preload-file ${SM_WEB_STAGE}/assets@/assets"
  "SHELL:--preload-file ${SM_WEB_STAGE}/fonts@/fonts"
  -Oz
  -lidbfs.js
  -sALLOW_MEMORY_GROWTH=1
  -sINITIAL_MEMORY=64MB
  -sFORCE_FILESYSTEM=1
  -sINVOKE_RUN=0
  -sEXIT_RUNTIME=0
  -sENVIRONMENT=web
  "-sEXPORTED_FUNCTIONS=['_main','_sm_web_dump_ui','_sm_web_back','_sm_web_frame_stats']"
  "-sEXPORTED_RUNTIME_METHODS=['FS','callMain','UTF8ToString']"
  "SHELL:--js-library ${CMAKE_SOURCE_DIR}/web/library_shadowmatch.js")
set_property(TARGET shadowmatch APPEND PROPERTY LINK_DEPENDS ${CMAKE_SOURCE_DIR}/web/library_shadowmatch.js)
# A change of a resource re-packs the data.
set_property(TARGET shadowmatch APPEND PROPERTY LINK_DEPENDS ${SM_WEB_STAGE}/stamp)

# The game's icon, drawn as SVG, with pictures of it at the sizes installable web apps want.
set(SM_WEB_ICON ${CMAKE_SOURCE_DIR}/packaging/shadowmatch.svg)
find_program(SM_RSVG_CONVERT rsvg-convert REQUIRED)  # librsvg2-bin

set(SM_SITE_DIR ${CMAKE_BINARY_DIR}/site)
add_custom_target(shadowmatch_site ALL
  COMMAND ${CMAKE_COMMAND} -DSITE=${SM_SITE_DIR} -DBIN=${CMAKE_BINARY_DIR} -DWEB=${CMAKE_SOURCE_DIR}/web
          -DICON=${SM_WEB_ICON} -DRSVG=${SM_RSVG_CONVERT} -DSTAGE=${SM_WEB_STAGE} -DWASM_OPT=${SM_WASM_OPT}
          -DBROTLI=${SM_BROTLI} -DGZIP=${SM_GZIP} -P ${CMAKE_SOURCE_DIR}/web/make-site.cmake
  DEPENDS shadowmatch ${CMAKE_SOURCE_DIR}/web/index.html ${CMAKE_SOURCE_DIR}/web/loader.js ${CMAKE_SOURCE_DIR}/web/sw.js
          ${CMAKE_SOURCE_DIR}/web/manifest.webmanifest ${CMAKE_SOURCE_DIR}/web/make-site.cmake ${SM_WEB_ICON}
          ${SM_WEB_STAGE}/stamp
  COMMENT "site in ${SM_SITE_DIR}")
