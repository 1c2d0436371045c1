// Every test program runs without a display or a sound card: SDL's dummy drivers, unless whoever
// runs the tests chose others. Set before main, so any SDL start in a test sees them.
#include <cstdlib>

#ifdef SM_LSAN_SUPPRESSIONS
// A sanitizer build: the test program and every program it starts read the leak suppressions.
extern "C" const char* __lsan_default_options() { return "suppressions=" SM_LSAN_SUPPRESSIONS; }
extern "C" const char* __ubsan_default_options() { return "print_stacktrace=1"; }
#endif

namespace {
const bool kDummyDrivers = [] {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
#ifdef SM_LSAN_SUPPRESSIONS
    setenv("LSAN_OPTIONS", "suppressions=" SM_LSAN_SUPPRESSIONS, 0);
    setenv("UBSAN_OPTIONS", "print_stacktrace=1", 0);
#endif
    return true;
}();
}  // namespace
