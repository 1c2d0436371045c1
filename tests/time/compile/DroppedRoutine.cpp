// Compiled on its own by a CTest case: with SM_DROP_ROUTINE a routine is made and dropped, which
// must not compile; without it the routine is kept, which must.
#include "engine/time/Routine.h"

engine::Routine Later() { co_return; }

void Use() {
#ifdef SM_DROP_ROUTINE
    Later();
#else
    engine::Routine kept = Later();
    (void)kept;
#endif
}
