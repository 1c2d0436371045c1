// Every test program runs without a display or a sound card: SDL's dummy drivers, unless whoever
// runs the tests chose others. Set before main, so any SDL start in a test sees them.
#include <cstdlib>

namespace {
const bool kDummyDrivers = [] {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    return true;
}();
}  // namespace
