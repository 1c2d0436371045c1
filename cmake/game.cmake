# The game's own libraries and the program.
set(SM_ENGINE_LIBS engine_core engine_time engine_device engine_io)
set(SM_TEST_LIBS ${SM_ENGINE_LIBS} CACHE INTERNAL "")
