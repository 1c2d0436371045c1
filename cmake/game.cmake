# The engine's presentation and interaction libraries, the game's own libraries and the program.
# (engine_device, engine_core, engine_time and engine_io are declared in the top-level file.)
# Each library links only the ones below it, so a call upwards does not link.
sm_library(engine_input engine/input engine_core)
sm_library(engine_ui engine/ui engine_core engine_io engine_input)
sm_library(engine_anim engine/anim engine_core engine_ui)
sm_library(engine_audio engine/audio engine_core engine_io PkgConfig::SDL2_MIXER)
# ALSA's own error lines are silenced through libasound where it is there (Linux desktops).
if(COMMAND pkg_check_modules)
  pkg_check_modules(ALSA IMPORTED_TARGET alsa)
endif()
if(ALSA_FOUND)
  target_link_libraries(engine_audio PRIVATE PkgConfig::ALSA)
  target_compile_definitions(engine_audio PRIVATE SM_HAVE_ALSA=1)
endif()
sm_library(engine_physics2d engine/physics2d engine_core)
sm_library(engine_gui engine/gui engine_core engine_io engine_ui engine_input)

set(SM_ENGINE_LIBS engine_core engine_time engine_device engine_io engine_net
    engine_ui engine_input engine_anim engine_audio engine_physics2d engine_gui)

# The game: one library per folder, in one order: a folder calls only the folders before it
# (a level calls the menu's pack name, the menu and the level call the application controller),
# and the scenes put them all together.
set(SM_GAME_LIBS game_sdk game_ads game_app game_sound game_menu game_promotion game_game game_diagnostics game_scenes)
sm_library(game_sdk sdk ${SM_ENGINE_LIBS} nlohmann_json::nlohmann_json)
sm_library(game_ads ads ${SM_ENGINE_LIBS} game_sdk)
sm_library(game_app app ${SM_ENGINE_LIBS} game_sdk game_ads)
sm_library(game_sound sound ${SM_ENGINE_LIBS} game_app)
sm_library(game_menu menu ${SM_ENGINE_LIBS} game_app game_sound game_sdk)
sm_library(game_promotion promotion ${SM_ENGINE_LIBS} game_ads game_sound game_menu game_sdk fmt::fmt)
target_compile_definitions(game_promotion PRIVATE SM_PROMO_HOST="${SM_PROMO_HOST}")
sm_library(game_game game ${SM_ENGINE_LIBS} game_app game_sound game_menu game_sdk)
sm_library(game_diagnostics diagnostics ${SM_ENGINE_LIBS})
sm_library(game_scenes scenes ${SM_ENGINE_LIBS} game_app game_game game_sound game_menu game_promotion game_diagnostics)
target_compile_definitions(game_menu PRIVATE SM_PRIVACY_HOST="${SM_PRIVACY_HOST}")
if(SM_GATE_ALL_LINKS)
  target_compile_definitions(game_menu PRIVATE SM_GATE_ALL_LINKS=1)
else()
  target_compile_definitions(game_menu PRIVATE SM_GATE_ALL_LINKS=0)
endif()

# Build settings the game reads.

# The backends, the runner and its command line, one library: the SDL pieces (sdl/), the headless
# screen (headless/) and the platform's screen, picked here: the desktop window (window/) or, in
# the browser build, the page's canvas (web/). Each defines MakePlatformBackend.
if(EMSCRIPTEN)
  set(_platform_backend web)
else()
  set(_platform_backend window)
endif()
file(GLOB _backend CONFIGURE_DEPENDS
  ${CMAKE_SOURCE_DIR}/engine/backend/*.cpp
  ${CMAKE_SOURCE_DIR}/engine/backend/sdl/*.cpp
  ${CMAKE_SOURCE_DIR}/engine/backend/headless/*.cpp
  ${CMAKE_SOURCE_DIR}/engine/backend/${_platform_backend}/*.cpp)
add_library(engine_backend STATIC ${_backend})
target_include_directories(engine_backend PUBLIC ${CMAKE_SOURCE_DIR})
target_compile_options(engine_backend PRIVATE ${SM_WARNINGS})
target_link_libraries(engine_backend PUBLIC ${SM_ENGINE_LIBS} SDL2::SDL2 PkgConfig::SDL2_IMAGE PkgConfig::SDL2_TTF
  PkgConfig::FONTCONFIG nlohmann_json::nlohmann_json)
sm_layer(engine_backend engine/backend engine/backend/sdl engine/backend/headless engine/backend/window
  engine/backend/web)
# Inside it: the runner and the backends' interface know no SDL; the SDL pieces know no backend;
# each backend uses the SDL pieces, and none another backend.
sm_folder_rule(engine/backend)
sm_folder_rule(engine/backend/sdl engine/backend)
sm_folder_rule(engine/backend/headless engine/backend engine/backend/sdl)
sm_folder_rule(engine/backend/window engine/backend engine/backend/sdl)
sm_folder_rule(engine/backend/web engine/backend engine/backend/sdl)

# The program: the game put together with the runner, its name and its options.
sm_library(game_program program engine_backend game_scenes)
target_compile_definitions(game_program PRIVATE SM_APP_ID="${SM_APP_ID}" SM_VERSION="${PROJECT_VERSION}")
if(SM_LOG_WINDOW)
  target_compile_definitions(game_program PRIVATE SM_LOG_WINDOW_ALWAYS=1)
endif()
if(SM_FPS)
  target_compile_definitions(game_program PRIVATE SM_FPS_ALWAYS=1)
endif()
add_executable(shadowmatch ${CMAKE_SOURCE_DIR}/program/main.cpp)
target_link_libraries(shadowmatch PRIVATE game_program)
target_compile_options(shadowmatch PRIVATE ${SM_WARNINGS})
# The backend tests run the program, so it is built with them.
function(_sm_backend_test_needs_program)
  if(TARGET test_backend)
    add_dependencies(test_backend shadowmatch)
  endif()
endfunction()
cmake_language(DEFER CALL _sm_backend_test_needs_program)

# Drawing benchmarks.
if(SM_BUILD_BENCH)
  find_package(benchmark REQUIRED)
  add_executable(bench_render ${CMAKE_SOURCE_DIR}/bench/bench_render.cpp)
  target_link_libraries(bench_render PRIVATE engine_backend benchmark::benchmark Threads::Threads)
  target_compile_options(bench_render PRIVATE ${SM_WARNINGS})
  target_compile_definitions(bench_render PRIVATE SM_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
endif()
